// The Disk System screen: the header from the image and the game table, the
// block rows with their columns, the paging, and an image cut short.
#include "info/disk_info.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "info/screen_rows.h"
#include "support/harness.h"

namespace {
struct DiskBlock {
  uint8_t number = 0;
  std::string name = "FILENAME";
  uint16_t size = 0;
  uint8_t type = 0;
};

// A 64-byte image header, then each block as a 16-byte file header and its
// data. The first block's code 3 and file number 0 are what detection wants
// at offset 64.
std::vector<uint8_t> makeDiskImage(const std::string& code, uint8_t side, int blockCount,
                                   const std::vector<DiskBlock>& blocks) {
  std::vector<uint8_t> image(64, 0);
  image[0] = '*';
  for (size_t i = 0; i < 3; ++i) image[1 + i] = static_cast<uint8_t>(code[i]);
  image[6] = side;
  image[63] = static_cast<uint8_t>(blockCount);
  for (const DiskBlock& block : blocks) {
    image.push_back(3);
    image.push_back(block.number);
    image.push_back(0x55);  // file identifier, not shown
    for (size_t i = 0; i < 8; ++i) image.push_back(static_cast<uint8_t>(block.name[i]));
    image.push_back(0x00);  // load address, not shown
    image.push_back(0x60);
    image.push_back(static_cast<uint8_t>(block.size & 0xFF));
    image.push_back(static_cast<uint8_t>(block.size >> 8));
    image.push_back(block.type);
    image.insert(image.end(), block.size, 0xA5);
  }
  if (blocks.empty()) image.insert(image.end(), {3, 0});
  return image;
}

// Blocks named BLOCK000, BLOCK001, ... with small sizes of their own.
std::vector<DiskBlock> numberedBlocks(int count) {
  std::vector<DiskBlock> blocks;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BLOCK%03d", i);
    blocks.push_back({static_cast<uint8_t>(i), name, static_cast<uint16_t>(i * 3), 0});
  }
  return blocks;
}

RunResult showDisk(const std::vector<uint8_t>& image, const std::string& keys = "") {
  Scratch scratch;
  scratch.write("GAME.FDS", image);
  return scratch.run({"i", "GAME.FDS"}, keys);
}

const std::string heading = "Block No.  Address    Name       Size     Datatype";
const std::string prompt = "Would you like to view the next page?";

TEST(DiskInfo, HeaderShowsTheGameTableAndTheImage) {
  struct Case {
    std::string code;
    uint8_t side;
    int blocks;
    std::string row3, row4, row5;
  } cases[] = {
      {"ZEL", 0, 8,
       framedRow({{3, "English  Diskname: The Legend of Zelda (ZEL)"}, {56, "Company: Nintendo"}}),
       framedRow({{3, "Japanese Diskname: Hyrule Fantasy"}, {56, "Year   : 1986"}}),
       framedRow({{56, "Blocks : 8"}, {71, "Side: A"}})},
      // Not in the table: two blanks before the parenthesis, the year 0.
      {"QQQ", 1, 1, framedRow({{3, "English  Diskname:  (QQQ)"}, {56, "Company: "}}),
       framedRow({{3, "Japanese Diskname: "}, {56, "Year   : 0"}}),
       framedRow({{56, "Blocks : 1"}, {71, "Side: B"}})},
      {"zel", 0xFF, 255, framedRow({{3, "English  Diskname:  (zel)"}, {56, "Company: "}}),
       framedRow({{3, "Japanese Diskname: "}, {56, "Year   : 0"}}),
       framedRow({{56, "Blocks : 255"}, {71, "Side: B"}})},
      // A long English title runs under the company, drawn after it.
      {"TDR", 0, 0,
       framedRow({{3, "English  Diskname: Famicom Grand Prix II: 3D Hot Rally (TDR)"},
                  {56, "Company: Nintendo"}}),
       framedRow({{3, "Japanese Diskname: "}, {56, "Year   : 1900"}}),
       framedRow({{56, "Blocks : 0"}, {71, "Side: A"}})},
      // The longest company is cut at the frame instead of wrapping over it.
      {"PSR", 0, 0,
       framedRow({{3, "English  Diskname: Space Wars Simulation (PSR)"}, {56, "Company: Soft Pro Intern"}}),
       framedRow({{3, "Japanese Diskname: "}, {56, "Year   : 1987"}}),
       framedRow({{56, "Blocks : 0"}, {71, "Side: A"}})},
  };
  for (const Case& c : cases) {
    // At most eight blocks are there: a count above that ends in the read
    // error, after the header rows are drawn.
    const int present = std::min(c.blocks, 8);
    RunResult result = showDisk(makeDiskImage(c.code, c.side, c.blocks, numberedBlocks(present)));
    EXPECT_EQ(result.exitCode, c.blocks > present ? 100 : 1) << c.code;
    EXPECT_EQ(result.rowText(2), framedRow({})) << c.code;
    EXPECT_EQ(result.rowText(3), c.row3) << c.code;
    EXPECT_EQ(result.rowText(4), c.row4) << c.code;
    EXPECT_EQ(result.rowText(5), c.row5) << c.code;
    EXPECT_EQ(result.rowText(6), framedRow({{3, heading}})) << c.code;
    EXPECT_EQ(result.foregroundAt(3, 3), 15);
    EXPECT_EQ(result.backgroundAt(3, 3), 1);
    EXPECT_EQ(result.foregroundAt(56, 5), 15);
  }
}

TEST(DiskInfo, BlockRowsLineUpUnderTheHeading) {
  std::vector<DiskBlock> blocks = {
      {0, "KYODAKU-", 0x8000, 0},
      {1, "ABCDEFGH", 0xFFFF, 1},  // the next header lies 65535 bytes after this one
      {2, "NAME  2 ", 0xFFFF, 2},
      {200, "NAME  3 ", 0, 3},  // past 99999 the offset takes a sixth column
      {9, "name  4 ", 1, 255},
  };
  RunResult result = showDisk(makeDiskImage("ZEL", 0, 5, blocks));
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.rowText(7),
            framedRow({{3, " 0"}, {16, "   64"}, {25, "KYODAKU-"}, {36, "32768"}, {45, "PRG-ROM"}}));
  EXPECT_EQ(result.rowText(8),
            framedRow({{3, " 1"}, {16, "32848"}, {25, "ABCDEFGH"}, {36, "65535"}, {45, "CHR-RAM"}}));
  EXPECT_EQ(result.rowText(9),
            framedRow({{3, " 2"}, {16, "98399"}, {25, "NAME  2 "}, {36, "65535"}, {45, "UNKNOWN"}}));
  EXPECT_EQ(result.rowText(10),
            framedRow({{3, "200" + std::string(11, ' ') + "163950" + std::string(4, ' ') + "NAME  3 " +
                               std::string(3, ' ') + "    0" + std::string(4, ' ') + "UNKNOWN"}}));
  EXPECT_EQ(result.rowText(11),
            framedRow({{3, " 9"}, {16, "163966"}, {26, "name  4 "}, {37, "    1"}, {46, "UNKNOWN"}}));
  EXPECT_EQ(result.rowText(12), framedRow({}));
  EXPECT_EQ(result.rowText(22), framedRow({}));  // five blocks: no prompt
  EXPECT_TRUE(result.cursorVisible());
}

// The block names shown on rows 7 to 21, "" for a blank row.
std::vector<std::string> shownNames(const RunResult& result) {
  std::vector<std::string> names;
  for (int row = 7; row <= 21; ++row) {
    bool blank = result.textAt(3, row, 50) == std::string(50, ' ');
    names.push_back(blank ? "" : result.textAt(25, row, 8));
  }
  return names;
}

std::vector<std::string> page(int first, int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "BLOCK%03d", first + i);
    names.push_back(name);
  }
  names.resize(15);  // rows 7 to 21
  return names;
}

TEST(DiskInfo, PagesOfFourteenBlocks) {
  struct Case {
    int blocks;
    std::string keys;
    std::vector<std::string> shown;
    bool prompted;
  } cases[] = {
      {13, "", page(0, 13), false},
      {14, "N", page(0, 14), true},
      {14, "Y", page(0, 0), true},  // Y blanks the rows; no block follows
      {20, "Y", page(14, 6), true},
      {20, "y", page(14, 6), true},
      // Any other key ends the run with the page left on the screen.
      {20, "N", page(0, 14), true},
      {20, "\r", page(0, 14), true},
      {20, "\x1b", page(0, 14), true},
      {20, std::string("\0H", 2), page(0, 14), true},
      {28, "YN", page(14, 14), true},
      {29, "YY", page(28, 1), true},
      // Up to 43 blocks the third page holds the rest, on rows 7 to 21
      // (the prompt row keeps the earlier prompt).
      {42, "YY", page(28, 14), true},
      {43, "YY", page(28, 15), true},
      // A longer side keeps every page to rows 7 to 20: the third page ends
      // with a prompt of its own, so no block reaches row 21.
      {44, "YY", page(28, 14), true},
      {44, "YYY", page(42, 2), true},
      {50, "YY", page(28, 14), true},
      {50, "YYY", page(42, 8), true},
  };
  for (const Case& c : cases) {
    RunResult result = showDisk(makeDiskImage("ZEL", 0, c.blocks, numberedBlocks(c.blocks)), c.keys);
    const std::string what = std::to_string(c.blocks) + " blocks, keys " + c.keys;
    EXPECT_EQ(result.exitCode, 1) << what;
    EXPECT_EQ(shownNames(result), c.shown) << what;
    EXPECT_EQ(result.rowText(22), framedRow({{3, c.prompted ? prompt : ""}})) << what;
    EXPECT_EQ(result.rowText(6), framedRow({{3, heading}})) << what;
    EXPECT_EQ(result.rowText(23), framedRow({})) << what;
    EXPECT_TRUE(result.cursorVisible()) << what;
  }
}

TEST(DiskInfo, ImageEndingBeforeAPromisedHeaderEndsWithTheReadError) {
  std::vector<DiskBlock> blocks = numberedBlocks(3);
  std::vector<uint8_t> cutInHeader = makeDiskImage("ZEL", 0, 3, blocks);
  cutInHeader.resize(cutInHeader.size() - blocks[2].size - 8);
  struct Case {
    const char* what;
    std::vector<uint8_t> image;
    int exitCode;
    std::vector<std::string> shown;
  } cases[] = {
      {"block count beyond the blocks", makeDiskImage("ZEL", 0, 4, blocks), 100, page(0, 3)},
      {"last header cut short", cutInHeader, 100, page(0, 2)},
      // Only the headers are read: the last block's data may be missing.
      {"last data missing", makeDiskImage("ZEL", 0, 3, blocks), 1, page(0, 3)},
  };
  cases[2].image.resize(cases[2].image.size() - 1);
  for (const Case& c : cases) {
    RunResult result = showDisk(c.image);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.what;
    const char* report = c.exitCode == 100 ? "Runtime error 100: cannot read GAME.FDS\n" : "";
    EXPECT_EQ(result.errorText, report) << c.what;
    EXPECT_EQ(result.rowText(3).substr(2, 44), "English  Diskname: The Legend of Zelda (ZEL)") << c.what;
    EXPECT_EQ(shownNames(result), c.shown) << c.what;
  }
}
}  // namespace
