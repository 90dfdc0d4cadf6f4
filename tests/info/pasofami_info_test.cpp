// The Pasofami screen: the settings decoded per byte position, the title
// from the name file, the sizes, and the reports of a missing set.
#include "info/pasofami_info.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "info/screen_rows.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {
// The settings rows of the screen, in screen order from row 8.
const char* const settingRows[] = {"Mirroring", "Battery Backup", "Program Type", "Chr Type",
                                   "Sound",     "Graphics",       "Validity",     "Display",
                                   "IRQ Control", "Redisplay",    "Speed",        "Sprite",
                                   "Pattern",   "Break",          "Scroll"};

int rowOf(const std::string& label) {
  for (int i = 0; i < 15; ++i)
    if (label == settingRows[i]) return 8 + i;
  ADD_FAILURE() << "no settings row " << label;
  return 8;
}

struct SetFiles {
  std::optional<std::vector<uint8_t>> settings = std::vector<uint8_t>(50, ' ');
  std::optional<std::vector<uint8_t>> program = std::vector<uint8_t>(16384, 0xEA);
  std::optional<std::vector<uint8_t>> character = std::vector<uint8_t>(8192, 0x11);
  std::optional<std::vector<uint8_t>> name;
};

// Writes the set under the names the split gives it (lower-case extensions)
// and shows it with option i on `typed`.
RunResult showSet(const SetFiles& files, const std::string& typed = "GAME.prg") {
  Scratch scratch;
  if (files.settings) scratch.write("GAME.prm", *files.settings);
  if (files.program) scratch.write("GAME.prg", *files.program);
  if (files.character) scratch.write("GAME.chr", *files.character);
  if (files.name) scratch.write("GAME.nam", *files.name);
  return scratch.run({"i", typed});
}

std::vector<uint8_t> settingsWith(int offset, char byte) {
  std::vector<uint8_t> settings(50, ' ');
  settings[static_cast<size_t>(offset)] = static_cast<uint8_t>(byte);
  return settings;
}

TEST(PasofamiInfo, EachPositionDecodesItsOwnLettersOnly) {
  struct Case {
    int offset;
    char byte;
    const char* label;  // nullptr: every settings row shows "(none)"
    const char* text;
  } cases[] = {
      {0, 'H', "Mirroring", "Horizontal"},
      {0, 'V', "Mirroring", "Vertical"},
      {1, 'X', "Program Type", "Without X bank"},
      {1, 'T', "Program Type", "Kirikae for T bank for 8000-C000"},
      {1, 'N', "Program Type", "8000-9FFF and B000-CFFF and D000-EFFF (namco)"},
      {1, 'H', "Program Type", "8000-FFFF Kirikae for H bank"},
      {1, 'R', "Program Type", "C000-FFFF Kirikae for R bank"},
      {1, 'D', "Program Type", "Famicom Disk System"},
      {2, 'X', "Chr Type", "Without bank Kirikae for 2000 sizes of X CHR with H"},
      {2, 'N', "Chr Type", "Dividing it for 6 Kirikae of N..HR or for 8 segment (namco)"},
      {2, 'T', "Chr Type", "64k RAM type"},
      {2, 'D', "Chr Type", "Famicom Disk System"},
      {3, '0', "Sound", "Usual"},
      {3, '1', "Sound", "Special (if music is messed up)"},
      {4, 'N', "Graphics", "re-display of N BACKGROUND"},
      {4, 'C', "Graphics", "re-display of C SPRITE"},
      {4, 'X', "Graphics", "re-display X either BACK and SPRITE.. or neither"},
      {6, '1', "Validity", "1 - Option"},
      {6, 'M', "Validity", "M - Option"},
      {6, 'W', "Validity", "W - Option"},
      {7, 'I', "IRQ Control", "USE IRQ SETTING"},
      {7, 'T', "IRQ Control", "T timer"},
      {8, 'N', "Display", "don't do display Kirikae around N bank kirikae"},
      {8, 'C', "Display", "Sprite around C bank with Kirikae,, switch display"},
      {9, 'N', "Redisplay", "N SELECT button invalidty [SELECT button for re-display]"},
      {9, 'Z', "Redisplay", "ZOOM button as a substitution of Z SELECT button"},
      {10, 'S', "Speed", "Designation [ RTI clock NMI Kirikae]"},
      {10, 'W', "Speed", "Kirikae of W NMI designates instruction counter"},
      {11, 'L', "Sprite", "8 * 16 size for L Sprite"},
      {12, 'N', "Pattern", "Normal"},
      {12, 'R', "Pattern", "Reverse"},
      {13, 'B', "Break", "BREAK order use [IRQ functional use depending on BRK]"},
      {14, 'E', "Battery Backup", "Extension preservation (Battery)"},
      {27, 'S', "Scroll", "Horizontal scroll (partial) no scroll on clock"},
      // Refused: lower case, a letter of another position, bytes at
      // positions that carry nothing.
      {0, 'v', nullptr, nullptr},
      {0, 'h', nullptr, nullptr},
      {1, 'x', nullptr, nullptr},
      {27, 's', nullptr, nullptr},
      {0, 'N', nullptr, nullptr},
      {3, '2', nullptr, nullptr},
      {5, 'H', nullptr, nullptr},
      {15, 'E', nullptr, nullptr},
      {26, 'S', nullptr, nullptr},
      {28, 'S', nullptr, nullptr},
      {18, 'M', nullptr, nullptr},
  };
  for (const Case& c : cases) {
    SetFiles files;
    files.settings = settingsWith(c.offset, c.byte);
    RunResult result = showSet(files);
    ASSERT_EQ(result.exitCode, 1) << c.offset << " " << c.byte;
    for (const char* label : settingRows) {
      bool decoded = c.label != nullptr && std::string(label) == c.label;
      EXPECT_EQ(textFrom(result, 20, rowOf(label)), decoded ? c.text : "(none)")
          << "offset " << c.offset << " byte " << c.byte << " row " << label;
    }
  }
}

TEST(PasofamiInfo, ScreenOfTheSetTheSplitWrites) {
  // The settings file as the split writes it: vertical mirroring, the
  // battery mark at offset 18 (not decoded), "X" at offset 27.
  std::string settings = "V" + std::string(17, ' ') + "M" + "        X022A " + "\r\n" +
                         "1234567890123456789012345678901234" + "\r\n";
  ASSERT_EQ(settings.size(), 71u);
  SetFiles files;
  files.settings = bytesOf(settings);
  files.program = std::vector<uint8_t>(40960, 0xEA);  // two and a half banks
  files.character = std::vector<uint8_t>(16384, 0x11);
  files.name = footerOf("ZELDA");
  RunResult result = showSet(files);

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(textFrom(result, 3, 2), "PASOFAMI IMAGE INFORMATION");
  EXPECT_EQ(textFrom(result, 3, 3), "Filename         GAME");
  EXPECT_EQ(textFrom(result, 3, 4), "Image Title      ZELDA");
  EXPECT_EQ(textFrom(result, 3, 5), "Image Format     Pasofami Compatible");
  EXPECT_EQ(textFrom(result, 3, 6), "Program Size       40960 ( 2 x 16kb pages)");
  EXPECT_EQ(textFrom(result, 3, 7), "Character Size     16384 ( 2 x  8kb pages)");
  EXPECT_EQ(textFrom(result, 3, 8), "Mirroring        Vertical");
  for (int i = 1; i < 15; ++i) {
    std::string label = settingRows[i];
    EXPECT_EQ(textFrom(result, 3, 8 + i), label + std::string(17 - label.size(), ' ') + "(none)");
  }
  // White on blue inside the frame, the frame intact, the common end.
  EXPECT_EQ(result.foregroundAt(20, 8), 15);
  EXPECT_EQ(result.backgroundAt(20, 8), 1);
  EXPECT_EQ(result.foregroundAt(3, 3), 15);
  EXPECT_EQ(result.rowText(23), framedRow({}));
  EXPECT_TRUE(result.cursorVisible());
  EXPECT_EQ(result.cursorRow(), 24);
}

TEST(PasofamiInfo, ShortAndEmptySettingsFilesDecodeAsNone) {
  for (std::string settings : {std::string("H"), std::string(), std::string(27, ' ')}) {
    SetFiles files;
    files.settings = bytesOf(settings);
    RunResult result = showSet(files);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(textFrom(result, 20, 8), settings == "H" ? "Horizontal" : "(none)");
    for (int row = 9; row <= 22; ++row) EXPECT_EQ(textFrom(result, 20, row), "(none)") << row;
  }
}

TEST(PasofamiInfo, TitleEndsAtItsFirstNulOrAtTheEndOfTheRecord) {
  auto nameFile = [](std::string start, size_t size, char fill) {
    std::vector<uint8_t> bytes(size, static_cast<uint8_t>(fill));
    for (size_t i = 0; i < start.size(); ++i) bytes[i] = static_cast<uint8_t>(start[i]);
    return bytes;
  };
  // Offsets 0 to 50 and 51 to 53 of the record, as the name file fills them.
  std::string zeldaThenNuls = "ZELDA" + std::string(46, '\0');
  struct Case {
    const char* what;
    std::vector<uint8_t> name;
    std::string shown;
  } cases[] = {
      {"NUL first", nameFile(std::string("\0ZELDA", 6), 128, '\0'), ""},
      {"short title and NULs", nameFile("ZELDA", 128, '\0'), "ZELDA"},
      // Control bytes among the first fifty characters become blanks; bytes
      // 51 to 53 are shown as they are, up to the end of the record.
      {"control bytes", nameFile(std::string("Z\x01" "E\x7FL\xFF", 6), 54, '\0'), "Z E L"},
      {"bytes 51 to 53", nameFile(zeldaThenNuls + "XYZ", 54, 'Q'), "ZELDA" + std::string(46, ' ') + "XYZ"},
      {"NUL at 51", nameFile(zeldaThenNuls + std::string("\0AB", 3), 128, 'Q'), "ZELDA"},
      {"long name file", nameFile("THE LEGEND OF ZELDA", 128, 'Q'),
       "THE LEGEND OF ZELDA" + std::string(32, 'Q') + "QQQ"},
      {"shorter than the title", nameFile("AB", 2, ' '), "AB"},
  };
  for (const Case& c : cases) {
    SetFiles files;
    files.name = c.name;
    RunResult result = showSet(files);
    EXPECT_EQ(result.exitCode, 1) << c.what;
    EXPECT_EQ(textFrom(result, 20, 4), c.shown) << c.what;
    EXPECT_EQ(result.rowText(4).back(), static_cast<char>(0xBA)) << c.what;
  }
}

TEST(PasofamiInfo, MissingCharacterAndNameFilesShowZeroAndTheBlankTitle) {
  SetFiles files;
  files.character.reset();
  files.name.reset();
  RunResult result = showSet(files, "GAME.PRM");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(textFrom(result, 3, 4), "Image Title");
  EXPECT_EQ(textFrom(result, 3, 6), "Program Size       16384 ( 1 x 16kb pages)");
  EXPECT_EQ(textFrom(result, 3, 7), "Character Size         0 ( 0 x  8kb pages)");
}

TEST(PasofamiInfo, CharacterFileShorterThanABankCountsNoPages) {
  SetFiles files;
  files.character = std::vector<uint8_t>(4096, 0x11);
  RunResult result = showSet(files);
  EXPECT_EQ(textFrom(result, 3, 7), "Character Size      4096 ( 0 x  8kb pages)");
}

TEST(PasofamiInfo, MissingSettingsOrProgramFileIsReportedAndTheRunEnds) {
  struct Case {
    bool settings, program;
    std::string typed;
    std::string report;
  } cases[] = {
      {false, true, "GAME.prg", "Pasofami Config File GAME    .prm not found. "},
      {false, false, "GAME.prg", "Pasofami Config File GAME    .prm not found. "},
      {true, false, "GAME.PRM", "Pasofami Program File GAME    .prg not found. "},
      // Only the last extension goes: the set is looked for as GAME.PRG.*.
      {true, false, "GAME.PRG.BAK", "Pasofami Config File GAME.PRG    .prm not found. "},
  };
  for (const Case& c : cases) {
    SetFiles files;
    if (!c.settings) files.settings.reset();
    if (!c.program) files.program.reset();
    RunResult result = showSet(files, c.typed);
    EXPECT_EQ(result.exitCode, 1) << c.report;
    // The current line is ended first: the report stands on row 2.
    EXPECT_EQ(result.lines()[0], "");
    EXPECT_EQ(result.rowText(2).substr(0, c.report.size()), c.report);
    EXPECT_EQ(result.rowText(2).substr(c.report.size()), std::string(80 - c.report.size(), ' '));
    // Ended without the common end: no banner, the cursor still hidden.
    EXPECT_FALSE(result.cursorVisible());
    EXPECT_EQ(result.cursorRow(), 3);
    EXPECT_EQ(result.attributeAt(1, 2), 0x07);
  }
}
}  // namespace
