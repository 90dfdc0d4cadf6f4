#include "info/ines_info_screen.h"

#include <string_view>

#include "ines/ines_image.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/text_fields.h"
#include "shell/console_screen.h"
#include "shell/run_state.h"

namespace {
constexpr int labelColumn = 3;
constexpr int valueColumn = 20;
constexpr size_t valueWidth = 80 - valueColumn;  // to the column before the frame

struct Label {
  int row;
  std::string_view text;
};

// The size labels carry a "Bytes" that their values cover again from column
// 20 on: the values are written after the labels.
constexpr Label labels[] = {
    {2, "NES IMAGE INFORMATION"},
    {4, "Filename"},
    {5, "Image Title"},
    {6, "Image Format"},
    {7, "Program Size                 Bytes"},
    {8, "Character Size               Bytes"},
    {9, "Mirroring"},
    {10, "Bank Mode"},
    {11, "Battery Backup"},
    {12, "Trainer"},
    {13, "Four Screen VRAM"},
};

void writeValueAt(int row, std::string_view text) {
  moveCursor(valueColumn, row);
  writeText(text);
}
}  // namespace

void showInesInfo() {
  moveCursor(1, 1);
  clearScreen();
  setTextBackground(1);
  setTextColor(15);

  readInesInfo();
  decodeControlBytes();
  drawBanner();

  for (const Label& label : labels) {
    moveCursor(labelColumn, label.row);
    writeText(label.text);
  }

  const InesInfo& info = inesInfo;
  // The name and the size to column 79; a longer name is cut for the display.
  const std::string sizeText = " (" + std::to_string(fileSize(run.imageFile)) + " bytes)";
  writeValueAt(4, shownName(run.imageFileName, valueWidth - sizeText.size()));
  writeText(sizeText);

  writeValueAt(5, info.imageTitle);

  moveCursor(valueColumn, 7);
  writeNumber(int64_t{info.prgBanks} * prgBankSize, 7);
  writeText(" (");
  writeNumber(info.prgBanks, 2);
  writeText(" x 16kb pages)");

  moveCursor(valueColumn, 8);
  writeNumber(int64_t{info.chrBanks} * chrBankSize, 7);
  writeText(" (");
  writeNumber(info.chrBanks, 2);
  writeText(" x ");
  writeRightAligned("8kb", 4);
  writeText(" pages)");

  writeValueAt(6, "iNES Compatible");

  decodeControlBytes();
  writeValueAt(9, info.mirroringWord);
  writeValueAt(10, info.mapperLine);
  writeValueAt(11, info.batteryWord);
  writeValueAt(12, info.trainerWord);
  writeValueAt(13, info.fourScreenWord);

  moveCursor(1, 24);
  showCursor();
  quitProgram();
}
