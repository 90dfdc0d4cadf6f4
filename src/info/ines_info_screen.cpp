#include "info/ines_info_screen.h"

#include <string_view>

#include "ines/ines_image.h"
#include "platform/console.h"
#include "platform/files.h"
#include "shell/console_screen.h"
#include "shell/run_state.h"

namespace {
constexpr int labelColumn = 3;
constexpr int valueColumn = 20;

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

  // Decoding first: an image without a footer gets its blank footer here,
  // so the size shown below already includes it.
  readInesInfo();
  decodeControlBytes();
  drawBanner();

  for (const Label& label : labels) {
    moveCursor(labelColumn, label.row);
    writeText(label.text);
  }

  const InesInfo& info = inesInfo;
  moveCursor(valueColumn, 4);
  writeFileName(run.imageFileName);
  writeText(" (");
  writeNumber(fileSize(run.imageFile));
  writeText(" bytes)");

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
