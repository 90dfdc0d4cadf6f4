// The ROM listing: the file byte for byte, the console lines, the failures,
// and the quicksort by file name against std::sort.
#include "listing/rom_listing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {
namespace fs = std::filesystem;

// The twelve heading lines; "Title" stands one column after a name column
// of the given width.
std::string headingsFor(size_t nameWidth) {
  return "Karvelo NES FILE LISTING\r\n"
         "------------------------\r\n"
         "M = Mirror (Vertical/Horizontal)\r\n"
         "B = Battery In Use (Y=Yes/N=No)\r\n"
         "V = 4-Screen Vram In Use (Y=Yes/N=No)\r\n"
         "T = 512 byte Trainer In Use (Y=Yes/N=No)\r\n"
         "\r\n"
         "List generated: Friday, 1/7/2000\r\n"
         "\r\n"
         "Filename" + std::string(nameWidth - 7, ' ') + "Title\r\n"
         "        PRG        CHR    Size Bank M B V T\r\n"
         "--------------------------------------------------------------------------\r\n";
}
const std::string headings = headingsFor(12);

std::string padded(const std::string& title) { return title + std::string(50 - title.size(), ' '); }

TEST(RomListing, FileListsEveryImageInNameOrder) {
  Scratch scratch;
  scratch.write("GAMEB.NES", makeInesImage({.prgBanks = 2, .chrBanks = 1, .control1 = 0x01,
                                            .title = std::nullopt}));
  scratch.write("GAMEA.NES", makeInesImage({.prgBanks = 8, .chrBanks = 0, .control1 = 0x12,
                                            .control2 = 0x40, .title = "Alpha Quest"}));
  scratch.write("GAME.NES", makeInesImage({.prgBanks = 1, .chrBanks = 1, .control1 = 0xF4,
                                           .control2 = 0xF0, .trainer = true,
                                           .title = "Mega\x07Title"}));
  scratch.write("LONGERNAME1234.NES", makeInesImage({.title = "Long"}));
  scratch.write("zelda.nes", makeInesImage({.prgBanks = 2, .chrBanks = 2, .control1 = 0x0B,
                                            .title = "zelda"}));
  // Neither listed nor touched: another extension, a hidden file, a directory.
  scratch.writeText("README.TXT", "not an image");
  scratch.write(".HIDDEN.NES", makeInesImage({.title = std::nullopt}));
  fs::create_directory(scratch.path("DIR.NES"));
  // What a run before left behind is replaced, and the temporary of a
  // listing that was killed is removed; one of a process that runs stays.
  scratch.writeText("nesfiles.lst", std::string(5000, 'x'));
  scratch.writeText(".nesfiles.lst.2147483646.abcdef", "killed");
  scratch.writeText(".nesfiles.lst.1.abcdef", "running");
  std::vector<uint8_t> gameB = scratch.read("GAMEB.NES");
  ASSERT_EQ(gameB.size(), 40976u);

  RunResult result = scratch.run({"l"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorText, "");
  EXPECT_FALSE(result.cursorVisible());

  // The longest name widens the name column to its 18 characters.
  std::string expected = headingsFor(18) +
      "          GAME.NES " + padded("Mega Title") + "\r\n"
      "   1 x 16kb   1 x  8kb   25232  255 H N N Y\r\n"
      "         GAMEA.NES " + padded("Alpha Quest") + "\r\n"
      "   8 x 16kb   0 x  8kb  131216   65 H Y N N\r\n"
      "         GAMEB.NES " + padded("") + "\r\n"
      "   2 x 16kb   1 x  8kb   40976    0 V N N N\r\n"
      "LONGERNAME1234.NES " + padded("Long") + "\r\n"
      "   1 x 16kb   1 x  8kb   24720    0 H N N N\r\n"
      "         zelda.nes " + padded("zelda") + "\r\n"
      "   2 x 16kb   2 x  8kb   49296    0 V Y Y N\r\n";
  std::string text = scratch.readText("nesfiles.lst");
  EXPECT_EQ(text, expected);

  // The columns, counted on the file itself: line 11 and GAMEB.NES's second line.
  auto lineAt = [&text](int number) {
    size_t start = 0;
    for (int k = 1; k < number; ++k) start = text.find("\r\n", start) + 2;
    return text.substr(start, text.find("\r\n", start) - start);
  };
  auto columns = [](const std::string& line, int first, int last) {
    return line.substr(static_cast<size_t>(first - 1), static_cast<size_t>(last - first + 1));
  };
  std::string heading = lineAt(11);
  EXPECT_EQ(columns(heading, 9, 11) + columns(heading, 20, 22) + columns(heading, 27, 30) +
                columns(heading, 32, 35),
            "PRGCHRSizeBank");
  EXPECT_EQ(columns(heading, 37, 37) + columns(heading, 39, 39) + columns(heading, 41, 41) +
                columns(heading, 43, 43),
            "MBVT");
  EXPECT_EQ(lineAt(12), std::string(74, '-'));
  std::string gameBLine = lineAt(18);
  EXPECT_EQ(columns(gameBLine, 4, 4) + columns(gameBLine, 15, 15) + columns(gameBLine, 26, 30) +
                columns(gameBLine, 35, 35),
            "2" "1" "40976" "0");
  EXPECT_EQ(columns(gameBLine, 37, 37) + columns(gameBLine, 39, 39) + columns(gameBLine, 41, 41) +
                columns(gameBLine, 43, 43),
            "VNNN");

  std::vector<std::string> lines = result.lines();
  std::vector<std::string> console(lines.begin(), lines.begin() + 7);
  EXPECT_EQ(console, (std::vector<std::string>{
                         "Adding GAME.NES......", "Adding GAMEA.NES......", "Adding GAMEB.NES......",
                         "Adding LONGERNAME1234.NES......", "Adding zelda.nes......",
                         "List compiling completed", ""}));

  // The image without a footer was listed with a blank title and left as it was.
  EXPECT_EQ(scratch.read("GAMEB.NES"), gameB);
  EXPECT_EQ(scratch.read(".HIDDEN.NES").size(), 16u + 16384 + 8192);
  EXPECT_FALSE(scratch.exists(".nesfiles.lst.2147483646.abcdef"));
  EXPECT_EQ(scratch.readText(".nesfiles.lst.1.abcdef"), "running");
}

TEST(RomListing, MapperAndCountsAreReadByTheHeadersKind) {
  auto imageOf = [](std::vector<uint8_t> header, int64_t dataBytes) {
    for (int64_t k = 0; k < dataBytes; ++k) header.push_back(patternByte(k));
    std::vector<uint8_t> footer = footerOf("KIND");
    header.insert(header.end(), footer.begin(), footer.end());
    return header;
  };
  Scratch scratch;
  // NES 2.0: mapper 273; then mapper 1 with 256 CHR banks (byte 9).
  scratch.write("A.NES", imageOf({'N', 'E', 'S', 0x1A, 2, 1, 0x11, 0x18, 0x21, 0, 0x70, 7, 1, 0, 0, 1}, 40960));
  scratch.write("B.NES", imageOf({'N', 'E', 'S', 0x1A, 1, 0, 0x10, 0x08, 0, 0x10, 0, 0, 0, 0, 0, 0},
                                 16384 + 256 * 8192));
  // Archaic: "DiskDude!" from byte 7 is junk, upper nibble too: mapper 1, as
  // byte 6 alone says.
  scratch.write("C.NES", imageOf({'N', 'E', 'S', 0x1A, 2, 1, 0x10, 'D', 'i', 's', 'k', 'D', 'u', 'd', 'e', '!'},
                                 40960));
  ASSERT_EQ(scratch.run({"l"}).exitCode, 1);
  EXPECT_EQ(scratch.readText("nesfiles.lst"),
            headings +
                "       A.NES " + padded("KIND") + "\r\n"
                "   2 x 16kb   1 x  8kb   41104  273 V N N N\r\n"
                "       B.NES " + padded("KIND") + "\r\n"
                "   1 x 16kb 256 x  8kb 2113680    1 H N N N\r\n"
                "       C.NES " + padded("KIND") + "\r\n"
                "   2 x 16kb   1 x  8kb   41104    1 H N N N\r\n");
}

TEST(RomListing, NoImagesLeavesTheHeadingsOnly) {
  Scratch scratch;
  scratch.writeText("README.TXT", "not an image");
  RunOptions options;
  options.date = {2023, 12, 31, 0};
  RunResult result = scratch.run({"l", "ignored"}, "", options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.lines()[0], "No Roms found");
  EXPECT_EQ(result.lines()[1], "");
  std::string expected = headings;
  expected.replace(expected.find("Friday, 1/7/2000"), 16, "Sunday, 12/31/2023");
  EXPECT_EQ(scratch.readText("nesfiles.lst"), expected);
}

TEST(RomListing, DateLineNamesEveryDay) {
  Scratch scratch;
  const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  for (int day = 0; day < 7; ++day) {
    RunOptions options;
    options.date = {1999, 3, 1 + day, day};
    scratch.run({"l"}, "", options);
    std::string text = scratch.readText("nesfiles.lst");
    std::string line = "List generated: " + std::string(days[day]) + ", 3/" +
                       std::to_string(1 + day) + "/1999\r\n";
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
}

// A file that is not a readable image gets one line that says why, and the
// listing goes on; no file is changed.
TEST(RomListing, FilesThatAreNoImagesGetALineOfTheirOwn) {
  Scratch scratch;
  const std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
      {"A.NES", makeInesImage({.title = "GOOD"})},
      {"B.NES", makeInesImage({.title = "LOCKED"})},  // its open fails below
      {"JUNK.NES", bytesOf("hello world")},
      {"SHORT.NES", {'N', 'E', 'S', 0x1A, 1}},       // ends inside its header
      {"WRONG.NES", bytesOf(std::string("NES!") + std::string(40000, 'x'))},
      {"Z.NES", makeInesImage({.prgBanks = 2, .title = std::nullopt})},
  };
  for (const auto& [name, bytes] : files) scratch.write(name, bytes);
  fs::permissions(scratch.path("Z.NES"), fs::perms::owner_read);  // read-only: listed all the same
  RunOptions options;
  options.fault = {FileOperation::open, 3, 5};  // the data file, A.NES, then B.NES
  RunResult result = scratch.run({"l"}, "", options);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorText, "");
  EXPECT_EQ(scratch.readText("nesfiles.lst"),
            headings +
                "       A.NES " + padded("GOOD") + "\r\n"
                "   1 x 16kb   1 x  8kb   24720    0 H N N N\r\n"
                "       B.NES cannot be read: access denied\r\n"
                "    JUNK.NES not an iNES image\r\n"
                "   SHORT.NES not an iNES image\r\n"
                "   WRONG.NES not an iNES image\r\n"
                "       Z.NES " + padded("") + "\r\n"
                "   2 x 16kb   1 x  8kb   40976    0 H N N N\r\n");
  EXPECT_EQ(result.lines()[6], "List compiling completed");
  for (const auto& [name, bytes] : files) EXPECT_EQ(scratch.read(name), bytes) << name;
}

TEST(RomListing, LongAndUtf8NamesWidenTheNameColumnByTheirCharacters) {
  Scratch scratch;
  const std::string mario = "Super Mario Bros. 3 (USA).nes";  // 29 characters
  const std::string zelda = "Zelda \xC3\xA9.nes";               // 11 characters in 12 bytes
  scratch.write(mario, makeInesImage({.title = "MARIO"}));
  scratch.write(zelda, makeInesImage({.title = "ZELDA"}));
  RunResult result = scratch.run({"l"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(scratch.readText("nesfiles.lst"),
            headingsFor(29) +
                mario + " " + padded("MARIO") + "\r\n"
                "   1 x 16kb   1 x  8kb   24720    0 H N N N\r\n" +
                std::string(18, ' ') + zelda + " " + padded("ZELDA") + "\r\n"
                "   1 x 16kb   1 x  8kb   24720    0 H N N N\r\n");
}

// The listing is written whole at the end: a run that fails on the way
// leaves the earlier listing as it was, and nothing beside it.
TEST(RomListing, AFailedListingKeepsTheEarlierOne) {
  Scratch scratch;
  scratch.write("A.NES", makeInesImage({}));
  scratch.writeText("nesfiles.lst", "the earlier listing\r\n");
  RunOptions options;
  options.fault = {FileOperation::write, 1, 101};  // the first write: the headings
  RunResult result = scratch.run({"l"}, "", options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.errorText, "Runtime error 101: cannot write nesfiles.lst\n");
  EXPECT_EQ(scratch.readText("nesfiles.lst"), "the earlier listing\r\n");
  EXPECT_EQ(scratch.names(), (std::vector<std::string>{"A.NES", "Quorvex.dat", "nesfiles.lst"}));
}

// More images than the 8192 references the listing once had room for.
TEST(RomListing, ListsMoreThan8192Images) {
  Scratch scratch;
  std::vector<uint8_t> image = makeInesImage({.prgBanks = 0, .chrBanks = 0, .title = "T"});
  const int count = 8300;
  for (int k = 0; k < count; ++k) scratch.write("G" + std::to_string(k) + ".NES", image);
  RunResult result = scratch.run({"l"});
  EXPECT_EQ(result.exitCode, 1);
  std::string text = scratch.readText("nesfiles.lst");
  std::vector<std::string> names;
  for (int k = 0; k < count; ++k) names.push_back("G" + std::to_string(k) + ".NES");
  std::sort(names.begin(), names.end());
  std::string expected = headings;
  for (const std::string& name : names) {
    expected += std::string(12 - name.size(), ' ') + name + " " + padded("T") + "\r\n";
    expected += "   0 x 16kb   0 x  8kb     144    0 H N N N\r\n";
  }
  EXPECT_EQ(text, expected);
  EXPECT_EQ(result.lines()[count], "List compiling completed");
}

TEST(RomListing, NameLessComparesUnsignedBytesAndPrefixesFirst) {
  struct Case {
    std::string a, b;
    bool less;
  } cases[] = {
      {"GAME.NES", "GAMEA.NES", true},  {"GAMEA.NES", "GAME.NES", false},
      {"GAMEA.NES", "GAMEB.NES", true}, {"A", "AB", true},
      {"AB", "A", false},               {"Z.NES", "a.nes", true},
      {"z.nes", "\xE9.NES", true},      {"\xE9.NES", "z.nes", false},
      {"1.NES", "A.NES", true},         {"SAME", "SAME", false},
  };
  for (const Case& c : cases) {
    ListingEntry a, b;
    a.fileName = c.a;
    b.fileName = c.b;
    EXPECT_EQ(nameLess(a, b), c.less) << c.a << " " << c.b;
  }
}

// Fills a listing with the names, sorts, and gives back the names in
// their new order; the entries themselves must not move.
std::vector<std::string> sortedByListing(const std::vector<std::string>& names) {
  ListingEntries listingEntries;
  std::vector<const ListingEntry*> allocated;
  for (const std::string& name : names) {
    listingEntries.push_back(std::make_unique<ListingEntry>());
    listingEntries.back()->fileName = name;
    allocated.push_back(listingEntries.back().get());
  }
  sortListing(listingEntries, static_cast<int64_t>(names.size()));
  std::vector<std::string> result;
  std::vector<const ListingEntry*> after;
  for (const auto& entry : listingEntries) {
    result.push_back(entry->fileName);
    after.push_back(entry.get());
  }
  std::sort(allocated.begin(), allocated.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, allocated);
  return result;
}

TEST(RomListing, SortListingOrdersSmallTablesInEveryOrder) {
  EXPECT_EQ(sortedByListing({}), std::vector<std::string>{});
  EXPECT_EQ(sortedByListing({"ONE.NES"}), std::vector<std::string>{"ONE.NES"});
  for (std::vector<std::string> names :
       {std::vector<std::string>{"GAME.NES", "GAMEA.NES"},
        {"GAME.NES", "GAMEA.NES", "GAMEB.NES"},
        {"A.NES", "B.NES", "C.NES", "D.NES"},
        {"A.NES", "AA.NES", "B.NES", "BB.NES", "C.NES"}}) {
    std::vector<std::string> order = names;
    do {
      EXPECT_EQ(sortedByListing(order), names);
    } while (std::next_permutation(order.begin(), order.end()));
  }
}

TEST(RomListing, SortListingAgreesWithStdSortOnRandomNames) {
  std::mt19937 random(8192);
  // Short names over few characters, so prefixes and shared starts are common.
  const std::string alphabet = "AB.9z\xE9";
  for (int size : {5, 17, 100, 1000, 9000}) {
    std::vector<std::string> names;
    std::uniform_int_distribution<int> length(1, 8);
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
    while (static_cast<int>(names.size()) < size) {
      std::string name;
      for (int k = length(random); k > 0; --k) name += alphabet[letter(random)];
      names.push_back(name);
    }
    std::vector<std::string> expected = names;
    std::sort(expected.begin(), expected.end(), [](const std::string& a, const std::string& b) {
      return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                          [](char x, char y) {
                                            return static_cast<unsigned char>(x) <
                                                   static_cast<unsigned char>(y);
                                          });
    });
    EXPECT_EQ(sortedByListing(names), expected) << size;
    // Already in order, and in reverse order.
    EXPECT_EQ(sortedByListing(expected), expected) << size;
    std::vector<std::string> reversed(expected.rbegin(), expected.rend());
    EXPECT_EQ(sortedByListing(reversed), expected) << size;
  }
}
}  // namespace
