// The usage screen: rows cell by cell, the colours of each line with its
// trailing blanks, and the common end.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "shell/data_file.h"
#include "support/harness.h"

namespace {
std::string framed(const std::string& text) { return "\xBA" + text + std::string(78 - text.size(), ' ') + "\xBA"; }

TEST(UsageScreen, RowsCellByCell) {
  Scratch scratch;
  RunResult result = scratch.run({});
  EXPECT_EQ(result.exitCode, 1);
  struct Row {
    int row;
    std::string text;  // from column 2
  } rows[] = {
      {2, ""},
      {3, " USAGE:   Quorvex [switch] [filename]"},
      {4, ""},
      {5, " INTERNAL INFORMATION"},
      {10, "     l       Create a list of all iNES images using the internal information"},
      {11, ""},
      {12, " CONVERT BETWEEN IMAGES"},
      {14, "     c       FFE     < > iNES"},
      {17, ""},
      {18, " OTHER UTILITIES"},
      {19, "     p       Apply an IPS, BPS or UPS Patch to a NES image or other file"},
      {20, "     z       Fast rom Zipper   (Zips *.NES to *.ZIP)"},
      {22, "    Data file: Quorvex.dat in the current directory"},
      {23, "    Use -help after the options above to see detailed help"},
  };
  for (const Row& r : rows) EXPECT_EQ(result.rowText(r.row), framed(r.text)) << "row " << r.row;
  EXPECT_EQ(result.rowText(24), "\xC8" + std::string(78, '\xCD') + "\xBC");
  // The longest line ends in column 77.
  EXPECT_EQ(result.textAt(76, 10, 5), "on  \xBA");
}

TEST(UsageScreen, EachLineInItsColourTrailingBlanksIncluded) {
  Scratch scratch;
  RunResult result = scratch.run({"x", ""});
  EXPECT_EQ(result.exitCode, 1);
  struct Line {
    int row;
    int length;  // the text from column 3, trailing blanks included
    int color;
  } lines[] = {
      {3, 36, 14}, {5, 20, 12}, {6, 63, 14},  {7, 42, 14},  {8, 73, 14},  {9, 73, 14},
      {10, 75, 14}, {12, 25, 12}, {13, 32, 14}, {14, 32, 14}, {15, 32, 14}, {16, 32, 14},
      {18, 20, 12}, {19, 71, 14}, {20, 51, 14}, {21, 44, 14}, {22, 50, 7},  {23, 57, 14},
  };
  for (const Line& line : lines) {
    for (int column = 3; column < 3 + line.length; ++column)
      EXPECT_EQ(result.foregroundAt(column, line.row), line.color) << line.row << "," << column;
    // Past the text the banner's own blanks stay, in the frame's yellow.
    if (line.color == 12) {
      EXPECT_EQ(result.foregroundAt(3 + line.length, line.row), 14) << line.row;
    }
    EXPECT_EQ(result.backgroundAt(3, line.row), 1);
  }
  EXPECT_EQ(result.textAt(3, 6, 63), "    i       View FAM/FDS/FFE/iNES/Pasofami internal information");
  EXPECT_EQ(result.textAt(3, 16, 32), "    r       Raw       > iNES    ");
}

TEST(UsageScreen, DataFileLineKeepsTheEndOfALongPath) {
  Scratch scratch(false);
  std::filesystem::path base = scratch.home() / std::string(60, 'd');
  std::string copy = (base / "quorvex" / "Quorvex.dat").string();
  std::filesystem::create_directories(base / "quorvex");
  std::vector<uint8_t> bytes = freshDataFileBytes();
  std::ofstream(copy, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
  RunOptions options;
  options.environment["XDG_DATA_HOME"] = base.string();
  RunResult result = scratch.run({}, "", options);
  EXPECT_EQ(result.exitCode, 1);
  // 75 characters from column 3: the label, "..." and the path's last 58.
  EXPECT_EQ(result.rowText(22), framed("    Data file: ..." + copy.substr(copy.size() - 58)));
}

TEST(UsageScreen, EndsWithTheCommonEnd) {
  Scratch scratch;
  RunResult result = scratch.run({"p"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.textAt(3, 3, 36), "USAGE:   Quorvex [switch] [filename]");
  EXPECT_EQ(result.rowText(25), std::string(80, ' '));
  EXPECT_EQ(result.foregroundAt(1, 25), 7);
  EXPECT_EQ(result.backgroundAt(80, 25), 0);
  EXPECT_TRUE(result.cursorVisible());
  EXPECT_EQ(result.cursorColumn(), 1);
  EXPECT_EQ(result.cursorRow(), 24);
}
}  // namespace
