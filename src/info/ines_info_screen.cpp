#include "info/ines_info_screen.h"

#include <string>
#include <string_view>

#include "database/database_files.h"
#include "database/image_identification.h"
#include "hashes/data_hashes.h"
#include "info/rom_crc32.h"
#include "ines/ines_header.h"
#include "ines/ines_image.h"
#include "terminal/console.h"
#include "system/file_view.h"
#include "system/files.h"
#include "terminal/text_fields.h"
#include "shell/console_screen.h"
#include "shell/run_state.h"

namespace {
constexpr int labelColumn = 3;
constexpr int valueColumn = 20;
constexpr size_t valueWidth = 80 - valueColumn;  // to the column before the frame
// The right half of a row of short values (the submapper's).
constexpr int rightLabelColumn = 42;
constexpr int rightValueColumn = 59;
// The row between the heading and the file name, blank for every kind of
// header: the rows below the CRC fill up to the frame for NES 2.0.
constexpr int databaseRow = 3;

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

// A row below the ones every iNES screen has: its label, and a value cut
// where the frame begins.
void writeRow(int row, std::string_view label, std::string_view value) {
  moveCursor(labelColumn, row);
  writeText(label);
  writeValueAt(row, value.substr(0, valueWidth));
}

// A label and value in the right half of a row.
void writeRightHalf(int row, std::string_view label, std::string_view value) {
  moveCursor(rightLabelColumn, row);
  writeText(label);
  moveCursor(rightValueColumn, row);
  writeText(value.substr(0, static_cast<size_t>(80 - rightValueColumn)));
}

// A size of the NES 2.0 exponent form: the bytes in 7 columns, as the bank
// form shows them, and what the header says.
void writeExponentSize(int row, const RomAreaSize& size) {
  moveCursor(valueColumn, row);
  writeNumber(static_cast<int64_t>(size.bytes), 7);
  writeText(" (2^" + std::to_string(size.exponent) + " x " + std::to_string(size.multiplier) + ")");
}

std::string ramSizeText(uint64_t bytes) {
  if (bytes == 0) return wordNone;
  return rightAligned(std::to_string(bytes), 7) + " bytes";
}

// The CRC32 of the PRG and CHR data alone, the figure ROM databases key
// dumps by: header, trainer and title footer are left out.
Expected<std::string> romCrcText(File& image, const DecodedHeader& header) {
  const std::string tooShort = "(the image is shorter than its header says)";
  uint64_t start = inesHeaderSize + (header.trainer ? trainerSize : 0);
  uint64_t end = 0;
  uint32_t crc = 0;
  if (!romDataEnd(header, end)) return tooShort;
  const Expected<bool> fits = romDataCrc32(image, start, end - start, crc);
  if (!fits) return fits.error();
  if (!*fits) return tooShort;
  return crc32Text(crc);
}

std::string consoleText(const DecodedHeader& header) {
  switch (header.consoleType) {
    case ConsoleType::nesFamicom: return "NES/Famicom";
    case ConsoleType::vsSystem: return "VS System, PPU " + std::string(vsPpuTypeName(header.vsPpuType));
    case ConsoleType::playChoice10: return "PlayChoice-10";
    case ConsoleType::extended:
      return "Extended: " + std::string(extendedConsoleTypeName(header.extendedConsoleType));
  }
  return "";
}

// The rows of what only NES 2.0 holds, from row 15 on; the expansion
// device, whose names are long, on the last row inside the frame.
void writeNes20Rows(const DecodedHeader& header) {
  writeRow(15, "Submapper", std::to_string(header.submapper));
  writeRightHalf(15, "Misc ROMs", std::to_string(header.miscRomCount));
  writeRow(16, "PRG-RAM", ramSizeText(header.prgRamBytes));
  writeRow(17, "PRG-NVRAM", ramSizeText(header.prgNvramBytes));
  writeRow(18, "CHR-RAM", ramSizeText(header.chrRamBytes));
  writeRow(19, "CHR-NVRAM", ramSizeText(header.chrNvramBytes));
  writeRow(20, "CPU/PPU Timing", timingName(header.timing));
  writeRow(21, "Console Type", consoleText(header));
  if (header.consoleType == ConsoleType::vsSystem)
    writeRow(22, "VS Hardware", vsHardwareTypeName(header.vsHardwareType));
  writeRow(23, "Expansion Device", expansionDeviceName(header.expansionDevice));
}

// Bytes 7 to 15 of an archaic header as text: printable ASCII as itself,
// every other byte as '.'.
std::string junkText(const InesHeaderBytes& bytes) {
  std::string text;
  for (size_t i = 7; i < headerByteCount; ++i)
    text += bytes[i] >= 0x20 && bytes[i] < 0x7F ? static_cast<char>(bytes[i]) : '.';
  return text;
}

// iNES 1.0 has a row of its own only for the VS System and PlayChoice-10
// marks, and only where they are set; an archaic header says that bytes 7
// to 15 held junk (the mapper is byte 6's alone), and one marked as NES 2.0
// says why it was not read as one.
void writeInes10Rows(const DecodedHeader& header, const InesHeaderBytes& bytes) {
  int row = 15;
  if (header.vsSystemBit || header.playChoiceBit) {
    std::string marks = header.vsSystemBit ? "VS System" : "";
    if (header.playChoiceBit) marks += marks.empty() ? "PlayChoice-10" : ", PlayChoice-10";
    writeRow(row++, "Console Type", marks);
  }
  if (header.kind == HeaderKind::archaic)
    writeRow(row++, "Header Junk", "bytes 7-15 ignored as junk: \"" + junkText(bytes) + "\"");
  if (!header.nes20Refusal.empty()) writeRow(row, "NES 2.0 Fields", "not read: " + header.nes20Refusal);
}
// A verdict too long for the row keeps the differences that fit whole and
// says how many more there are, rather than ending inside a word; the
// differences begin at `listStart`.
std::string fittedToRow(const std::string& text, size_t listStart, size_t count) {
  if (text.size() <= valueWidth || count == 0 || listStart > text.size()) return text;
  size_t cut = text.size();
  for (size_t more = 1; more < count; ++more) {
    cut = text.rfind(", ", cut - 1);
    if (cut == std::string::npos || cut < listStart) break;
    const std::string shown = text.substr(0, cut) + ", +" + std::to_string(more) + " more";
    if (shown.size() <= valueWidth) return shown;
  }
  return text.substr(0, listStart - 2) + " in " + std::to_string(count) + " fields";
}

// The database row: the entry that knows the image and the verdict, when
// the user keeps a database; nothing at all when none is found.
void writeDatabaseRow(File& image) {
  const std::vector<std::string> paths = databasePaths(databaseSearchFromEnvironment({}));
  if (paths.empty()) return;
  const LoadedDatabases loaded = loadDatabases(paths);
  std::string value;
  FileView view;
  if (loaded.databases.empty()) {
    value = loaded.problems.empty() ? "no database could be read" : loaded.problems.front().describe();
  } else if (int error = tryViewWholeFile(image, view); error != 0 || !view.complete()) {
    value = "(the image could not be read)";
  } else {
    const ImageIdentity identity = identifyImage(view.span(), loaded.databases, false);
    const std::string prefix = identity.entry ? identity.name + ": " : "";
    value = fittedToRow(prefix + verdictText(identity), prefix.size() + std::string("differs: ").size(),
                        identity.differences.size());
  }
  moveCursor(labelColumn, databaseRow);
  writeText("Database");
  moveCursor(valueColumn, databaseRow);
  writeFileName(value, static_cast<int>(valueWidth));
}
}  // namespace

RunEnd showInesInfo(RunState& run) {
  moveCursor(1, 1);
  clearScreen();
  setTextBackground(1);
  setTextColor(15);

  Expected<InesInfo> read = readInesInfo(run.imageFile);
  if (!read) return read.error();
  InesInfo& info = *read;
  if (Status decoded = decodeControlBytes(run.imageFile, info); !decoded) return decoded.error();
  drawBanner();

  for (const Label& label : labels) {
    moveCursor(labelColumn, label.row);
    writeText(label.text);
  }

  // The name and the size to column 79; a longer name is cut for the display.
  const Expected<int64_t> size = fileSize(run.imageFile);
  if (!size) return size.error();
  const std::string sizeText = " (" + std::to_string(*size) + " bytes)";
  moveCursor(valueColumn, 4);
  writeFileName(shownName(run.imageFileName, valueWidth - sizeText.size()));
  writeText(sizeText);

  writeValueAt(5, info.imageTitle);

  const DecodedHeader& header = info.header;
  if (header.prgRom.exponentForm) {
    writeExponentSize(7, header.prgRom);
  } else {
    moveCursor(valueColumn, 7);
    writeNumber(int64_t{info.prgBanks} * prgBankSize, 7);
    writeText(" (");
    writeNumber(info.prgBanks, 2);
    writeText(" x 16kb pages)");
  }

  if (header.chrRom.exponentForm) {
    writeExponentSize(8, header.chrRom);
  } else {
    moveCursor(valueColumn, 8);
    writeNumber(int64_t{info.chrBanks} * chrBankSize, 7);
    writeText(" (");
    writeNumber(info.chrBanks, 2);
    writeText(" x ");
    writeRightAligned("8kb", 4);
    writeText(" pages)");
  }

  writeValueAt(6, header.kind == HeaderKind::nes20 ? "NES 2.0" : "iNES Compatible");

  writeValueAt(9, info.mirroringWord);
  writeValueAt(10, info.mapperLine);
  writeValueAt(11, info.batteryWord);
  writeValueAt(12, info.trainerWord);
  writeValueAt(13, info.fourScreenWord);

  const Expected<std::string> crcText = romCrcText(run.imageFile, info.header);
  if (!crcText) return crcText.error();
  writeRow(14, "ROM CRC32", *crcText);
  if (info.header.kind == HeaderKind::nes20)
    writeNes20Rows(info.header);
  else
    writeInes10Rows(info.header, info.headerBytes);
  writeDatabaseRow(run.imageFile);

  moveCursor(1, 24);
  showCursor();
  return quitProgram();
}
