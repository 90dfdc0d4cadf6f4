// The FFE and FAM screen: name, size and format; for a FAM image the disk
// marker and what the disk game table knows of its two game codes.
#include "info/ffe_fam_info.h"

#include <gtest/gtest.h>

#include <string>

#include "info/screen_rows.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {
constexpr size_t famSize = 61868;  // just holds the secondary game code

std::vector<uint8_t> makeFam(const std::string& marker, const std::string& primary,
                             const std::string& secondary, size_t size = famSize) {
  std::vector<uint8_t> image(famSize, 0x20);
  image[0] = 0x02;
  image[1] = 0x00;
  image[2] = 0x0D;
  auto put = [&](size_t offset, const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) image[offset + i] = static_cast<uint8_t>(text[i]);
  };
  put(61825, marker);
  put(61840, primary);
  put(61865, secondary);
  image.resize(size, 0x20);
  return image;
}

const char* const famLabels[] = {"English Title     ", "Japanese Title    ", "Company           ",
                                 "Year              ", "No. of Disks      "};

TEST(FfeFamInfo, FfeImageShowsNameSizeAndFormatOnly) {
  Scratch scratch;
  std::vector<uint8_t> image(512 + 16384, 0x00);
  image[8] = 0xAA;
  image[9] = 0xBB;
  scratch.write("game.ffe", image);
  RunResult result = scratch.run({"i", "game.ffe"});

  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.rowText(2), framedRow({{3, "FFE IMAGE INFORMATION"}}));
  EXPECT_EQ(result.rowText(3), framedRow({}));
  EXPECT_EQ(result.rowText(4), framedRow({{3, "Filename"}, {24, "game.ffe (16896 bytes)"}}));
  EXPECT_EQ(result.rowText(5), framedRow({{3, "Image Format"}, {24, "FFE Compatible"}}));
  for (int row = 6; row <= 23; ++row) EXPECT_EQ(result.rowText(row), framedRow({})) << row;
  EXPECT_EQ(result.foregroundAt(3, 2), 14);
  EXPECT_EQ(result.foregroundAt(3, 4), 14);
  EXPECT_EQ(result.foregroundAt(3, 5), 14);
  EXPECT_EQ(result.foregroundAt(24, 4), 15);
  EXPECT_EQ(result.foregroundAt(24, 5), 15);
  EXPECT_EQ(result.backgroundAt(24, 5), 1);
  EXPECT_TRUE(result.cursorVisible());
}

TEST(FfeFamInfo, FamImageShowsWhatTheGameTableKnows) {
  const std::string marker = "*NINTENDO-HVC*";
  struct Case {
    std::string marker, primary, secondary;
    size_t size;
    std::string format, english, japanese, company, year, disks;
  } cases[] = {
      // The primary code is found: the secondary is never read, so an image
      // ending after the primary code shows the whole screen.
      {marker, "ZEL", "SMB", 61843, "Famicom Format (Famicom Disk System)", "The Legend of Zelda",
       "Hyrule Fantasy", "Nintendo", "1986", "2"},
      {marker, "QQQ", "SMB", famSize, "Famicom Format (Famicom Disk System)", "Super Mario Brothers 2",
       " ", "Nintendo", "1986", "1"},
      {marker, "GAL", "ZEL", famSize, "Famicom Format (Famicom Disk System)", "Galaxy Force", " ", "Hal",
       "", "2"},
      {marker, "AKM", "", famSize, "Famicom Format (Famicom Disk System)", "Castlevania", "Akumajo",
       "Konami", "1900", "2"},
      // An empty English title with a Japanese one is not "not found", and
      // a Japanese title alone keeps the secondary code unread.
      {marker, "FAL", "ZEL", famSize, "Famicom Format (Famicom Disk System)", "", "Falsion", "Konami",
       "1987", "2"},
      {marker, "ON1", "ZEL", famSize, "Famicom Format (Famicom Disk System)", "", "Onigashima", "", "",
       "4"},
      {marker, "zel", "QQQ", famSize, "Famicom Format (Famicom Disk System)",
       "Disk Details Not found in Database", "", "", "", ""},
      // A marker differing in any byte, case included: the codes are still looked up.
      {"*nintendo-HVC*", "ZEL", "", famSize, "Famicom Format", "The Legend of Zelda", "Hyrule Fantasy",
       "Nintendo", "1986", "2"},
      {"*NINTENDO-HVC ", "QQQ", "PSR", famSize, "Famicom Format", "Space Wars Simulation", "",
       "Soft Pro International", "1987", "2"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    scratch.write("GAME.FAM", makeFam(c.marker, c.primary, c.secondary, c.size));
    RunResult result = scratch.run({"i", "GAME.FAM"});
    const std::string what = c.primary + "/" + c.secondary;
    EXPECT_EQ(result.exitCode, 1) << what;
    EXPECT_EQ(result.rowText(2), framedRow({{3, "FAMICOM IMAGE INFORMATION"}})) << what;
    EXPECT_EQ(result.rowText(4),
              framedRow({{3, "Filename"}, {24, "GAME.FAM (" + std::to_string(c.size) + " bytes)"}}))
        << what;
    EXPECT_EQ(result.rowText(5), framedRow({{3, "Image Format"}, {24, c.format}})) << what;
    const std::string values[] = {c.english, c.japanese, c.company, c.year, c.disks};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(result.rowText(6 + i), framedRow({{3, famLabels[i]}, {24, values[i]}}))
          << what << " row " << 6 + i;
      EXPECT_EQ(result.foregroundAt(3, 6 + i), 14);
      if (!values[i].empty()) {
        EXPECT_EQ(result.foregroundAt(24, 6 + i), 15) << what << " row " << 6 + i;
      }
    }
    EXPECT_EQ(result.rowText(11), framedRow({})) << what;
  }
}

// A FAM image shorter than the disk fields (a cartridge image, as option f
// writes them) has no disk marker and no game code: its screen says so, and
// the run ends as an orderly one.
TEST(FfeFamInfo, FamImageTooShortForTheDiskFieldsIsNotFoundInTheDatabase) {
  struct Case {
    size_t size;
    std::string primary;
    std::string format;
  } cases[] = {
      {61838, "ZEL", "Famicom Format"},  // the marker is cut short
      {61842, "ZEL", "Famicom Format (Famicom Disk System)"},  // the primary code is cut short
      {61843, "QQQ", "Famicom Format (Famicom Disk System)"},  // not found; no secondary code
  };
  for (const Case& c : cases) {
    Scratch scratch;
    scratch.write("GAME.FAM", makeFam("*NINTENDO-HVC*", c.primary, "SMB", c.size));
    RunResult result = scratch.run({"i", "GAME.FAM"});
    EXPECT_EQ(result.exitCode, 1) << c.size;
    EXPECT_EQ(result.errorText, "") << c.size;
    EXPECT_EQ(result.rowText(4),
              framedRow({{3, "Filename"}, {24, "GAME.FAM (" + std::to_string(c.size) + " bytes)"}}));
    EXPECT_EQ(result.rowText(5), framedRow({{3, "Image Format"}, {24, c.format}})) << c.size;
    EXPECT_EQ(result.rowText(6), framedRow({{3, famLabels[0]}, {24, "Disk Details Not found in Database"}}))
        << c.size;
    for (int row = 7; row <= 10; ++row) {
      EXPECT_EQ(result.rowText(row), framedRow({{3, famLabels[row - 6]}})) << c.size << " row " << row;
    }
  }

  // The image option f writes for a 32 KB PRG, 8 KB CHR cartridge.
  Scratch scratch;
  scratch.write("GAME.NES", makeInesImage(InesSpec{2, 1}));
  ASSERT_EQ(scratch.run({"f", "GAME.NES"}).exitCode, 1);
  RunResult result = scratch.run({"i", "GAME.FAM"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.rowText(5), framedRow({{3, "Image Format"}, {24, "Famicom Format"}}));
  EXPECT_EQ(result.rowText(6), framedRow({{3, famLabels[0]}, {24, "Disk Details Not found in Database"}}));
}
}  // namespace
