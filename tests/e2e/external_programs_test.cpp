// Programs started from Quorvex in a real terminal: an emulator that fails
// is told on the screen before the editor comes back.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/scratch_files.h"
#include "e2e/tmux_session.h"

namespace fs = std::filesystem;

namespace {
class ExternalPrograms : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
    std::vector<char> image = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    image.resize(16 + 16384 + 8192, 0);
    image.resize(image.size() + 128, ' ');
    std::ofstream(directory_ / "GAME.NES", std::ios::binary).write(image.data(), static_cast<std::streamsize>(image.size()));
  }
  void TearDown() override { fs::remove_all(directory_); }

  void writeEmulator(const std::string& name, const std::string& body) const {
    fs::path program = directory_ / "drive" / "EMU" / name;
    fs::create_directories(program.parent_path());
    std::ofstream(program) << "#!/bin/sh\n" << body;
    fs::permissions(program, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
  }

  fs::path directory_;
};

TEST_F(ExternalPrograms, AnEmulatorThatFailsIsToldBeforeTheEditorComesBack) {
  writeEmulator("failemu", "exit 3\n");
  TmuxSession session(directory_, shellQuoted(QUORVEX_BINARY) + " e GAME.NES",
                      {"QUORVEX_DRIVE_C=" + (directory_ / "drive").string()});
  if (!session.available()) GTEST_SKIP() << "tmux is not installed";
  ASSERT_TRUE(session.waitForText("TYPE N TO LAUNCH EMULATOR (SAVE)"));
  session.sendKeys({"C"});
  ASSERT_TRUE(session.waitForText("Selection:"));
  session.sendLiteral("failemu");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForText("TYPE N TO LAUNCH EMULATOR (SAVE)"));
  session.sendKeys({"N"});
  // The search screen with the line about the emulator's end, for a moment.
  ASSERT_TRUE(session.waitForText("failemu ended with exit code 3"));
  std::vector<std::string> rows = session.screen();
  EXPECT_EQ(rows[0].rfind("Searching for: failemu.exe", 0), 0u);
  // Then the editor, whole again.
  ASSERT_TRUE(session.waitForText("TYPE N TO LAUNCH EMULATOR (SAVE)"));
  session.sendKeys({"X"});
  EXPECT_EQ(session.waitForExit(), 1);
}
}  // namespace
