// The header editor with real key presses in a real terminal.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "e2e/scratch_files.h"
#include "e2e/tmux_session.h"

namespace fs = std::filesystem;

namespace {
std::vector<unsigned char> imageOf(int prgBanks, int chrBanks, const std::string& title) {
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, static_cast<unsigned char>(prgBanks),
                                      static_cast<unsigned char>(chrBanks), 0, 0};
  image.resize(16, 0);
  image.resize(16 + prgBanks * 16384 + chrBanks * 8192, 0x5A);
  std::string footer = title;
  footer.resize(128, ' ');
  image.insert(image.end(), footer.begin(), footer.end());
  return image;
}

std::vector<unsigned char> readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class Editor : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
    auto image = imageOf(2, 1, "OLD TITLE");
    std::ofstream(directory_ / "GAME.NES", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_F(Editor, EditsAndSavesWithRealKeyPresses) {
  TmuxSession session(directory_, shellQuoted(QUORVEX_BINARY) + " e GAME.NES");
  if (!session.available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(session.waitForText("TYPE W TO SAVE CHANGES (EXIT      )"));
  EXPECT_TRUE(session.waitForText("Press -> to increase the number or <- to decrease"));

  session.sendKeys({"Left"});                        // PRG 2 -> 1
  ASSERT_TRUE(session.waitForText(" 1 x 16kb"));
  session.sendKeys({"Down", "Down"});                // CHR, then Name
  ASSERT_TRUE(session.waitForText("Press Ins or Del to edit the internal NES name"));
  session.sendKeys({"IC"});                          // Ins: a new name
  ASSERT_TRUE(session.waitForText("Enter New Name:"));
  session.sendLiteral("HELLO");
  session.sendKeys({"Enter"});
  session.sendKeys({"Down", "Right"});               // Mapper 0 -> 1
  ASSERT_TRUE(session.waitForText("Nintendo MMC1"));
  session.sendKeys({"Down", "Right"});               // Battery on
  session.sendKeys({"W"});
  EXPECT_EQ(session.waitForExit(), 1);

  auto bytes = readFile(directory_ / "GAME.NES");
  ASSERT_EQ(bytes.size(), 16u + 2 * 16384 + 8192 + 128);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[5], 1);
  EXPECT_EQ(bytes[6], 0x10 | 0x02);  // mapper 1, battery, horizontal
  EXPECT_EQ(bytes[7], 0);
  std::string title(bytes.end() - 128, bytes.end() - 78);
  EXPECT_EQ(title, "HELLO" + std::string(45, ' '));
  EXPECT_EQ(std::string(bytes.end() - 78, bytes.end()), std::string(78, ' '));
}

// The NES 2.0 page in a real terminal, for the two ways a run can be
// interrupted there: a window too small for a while (the page comes back
// whole and the key pressed before stays), and Ctrl-C (the image as last saved).
TEST_F(Editor, Nes20PageSurvivesAResizeAndCtrlCKeepsTheLastSave) {
  std::vector<unsigned char> image = imageOf(2, 1, "NES2");
  image[7] = 0x08;  // NES 2.0, every field zero
  std::ofstream(directory_ / "N2.NES", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));

  struct Row {
    const char* what;
    bool ctrlC;
    unsigned char submapper;  // byte 8 as the file holds it at the end
  } rows[] = {{"resize, then W", false, 0x20}, {"S, then a change and Ctrl-C", true, 0x10}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::ofstream(directory_ / "N2.NES", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    TmuxSession session(directory_, shellQuoted(QUORVEX_BINARY) + " e N2.NES");
    if (!session.available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(session.waitForText("TYPE F2 FOR THE NES 2.0 FIELDS"));
    session.sendKeys({"F2", "Right"});  // submapper 1
    ASSERT_TRUE(session.waitForText("TYPE F2 FOR THE FIRST PAGE"));
    ASSERT_TRUE(session.waitForText("Submapper"));
    if (row.ctrlC) {
      session.sendKeys({"S", "Right"});  // saved with 1, then 2 unsaved
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      session.sendKeys({"C-c"});
      EXPECT_EQ(session.waitForExit(), 128 + 2);
    } else {
      session.resize(60, 20);
      ASSERT_TRUE(session.waitForText("Quorvex needs 80x25; the window is 60x20."));
      session.resize(80, 25);
      ASSERT_TRUE(session.waitForText("Press -> to increase the number or <- to decrease"));
      auto lines = session.screen();
      EXPECT_NE(std::string::npos, lines[3].find("Submapper         PRG-RAM           PRG-NVRAM"));
      EXPECT_NE(std::string::npos, lines[13].find("NES/Famicom"));
      EXPECT_NE(std::string::npos, lines[21].find("TYPE F2 FOR THE FIRST PAGE"));
      session.sendKeys({"Right", "W"});  // submapper 2
      EXPECT_EQ(session.waitForExit(), 1);
    }
    auto bytes = readFile(directory_ / "N2.NES");
    ASSERT_EQ(bytes.size(), image.size());
    std::vector<unsigned char> expected = image;
    expected[8] = row.submapper;
    EXPECT_EQ(bytes, expected);
  }
}
}  // namespace
