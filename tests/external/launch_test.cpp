// The editor's N key: save, search, start the emulator on the image in its
// own directory, and come back to the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shell/data_file.h"
#include "support/fake_programs.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {
const std::string down = "\x1b[B", ins = "\x1b[2~";

class Launch : public ::testing::Test {
 protected:
  void SetUp() override {
    image = makeInesImage({.prgBanks = 2, .chrBanks = 1, .title = "OLD"});
    scratch.write("GAME.NES", image);
    fs::create_directories(drive());
  }

  fs::path drive() const { return scratch.path("drive"); }
  fs::path log() const { return scratch.directory().parent_path() / "emulator.log"; }

  void chooseEmulator(const std::string& name) const {
    std::vector<uint8_t> bytes = freshDataFileBytes();
    bytes[dataFile::emulatorSlotOffset] = static_cast<uint8_t>(name.size());
    for (size_t i = 0; i < name.size(); ++i) bytes[dataFile::emulatorSlotOffset + 1 + i] = static_cast<uint8_t>(name[i]);
    scratch.write(dataFile::name, bytes);
  }

  RunResult edit(const std::string& imageName, const std::string& keys) const {
    RunOptions options;
    options.environment["QUORVEX_DRIVE_C"] = drive().string();
    return scratch.run({"e", imageName}, keys, options);
  }

  std::vector<uint8_t> image;
  Scratch scratch;
};

TEST_F(Launch, EmulatorGetsTheAbsoluteImagePathInItsOwnDirectoryAndTheEditorGoesOn) {
  chooseEmulator("fakeemu");
  writeRecordingProgram(drive() / "EMU" / "fakeemu", log());
  // N saves the new title first; after the emulator the focus is still on
  // Name, so Down then Left steps the mapper field.
  RunResult result = edit("GAME.NES", down + down + ins + "NEWNAME\r" + "N" + down + "\x1b[D" + "X");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(readLines(log()), (std::vector<std::string>{
                                  "arg0=" + (drive() / "EMU" / "fakeemu").string(),
                                  "arg=" + (fs::canonical(scratch.directory()) / "GAME.NES").string(),
                                  "cwd=" + fs::canonical(drive() / "EMU").string(),
                              }));

  std::vector<uint8_t> expected = image;
  std::string title = "NEWNAME";
  title.resize(50, ' ');
  std::copy(title.begin(), title.end(), expected.end() - 128);
  EXPECT_EQ(scratch.read("GAME.NES"), expected);

  // Back in the editor: frame, legend, panel; the X left it.
  EXPECT_EQ(result.textAt(1, 1, 1), "\xC9");
  EXPECT_EQ(result.textAt(8, 1, 8), "Quorvex:");
  EXPECT_EQ(result.textAt(2, 20, 35), "TYPE W TO SAVE CHANGES (EXIT      )");
  EXPECT_EQ(result.textAt(40, 20, 32), "TYPE N TO LAUNCH EMULATOR (SAVE)");
  EXPECT_EQ(result.textAt(17, 7, 12), "Bank Number:");
  EXPECT_EQ(result.backgroundAt(17, 8), 0);
  EXPECT_EQ(result.textAt(60, 5, 7), "NEWNAME");
}

TEST_F(Launch, ImageNamedInAnotherCaseReachesTheEmulatorAsTheFileIsNamed) {
  chooseEmulator("fakeemu");
  writeRecordingProgram(drive() / "fakeemu", log());
  edit("game.nes", "NX");
  std::vector<std::string> lines = readLines(log());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "arg=" + (fs::canonical(scratch.directory()) / "GAME.NES").string());
  EXPECT_EQ(lines[2], "cwd=" + fs::canonical(drive()).string());  // found in the root
}

TEST_F(Launch, AbsoluteImageNameIsPassedAsItIs) {
  chooseEmulator("fakeemu");
  writeRecordingProgram(drive() / "fakeemu", log());
  std::string absolute = fs::canonical(scratch.path("GAME.NES")).string();
  edit(absolute, "nX");
  std::vector<std::string> lines = readLines(log());
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1], "arg=" + absolute);
}

TEST_F(Launch, MissingEmulatorBringsTheWholeEditorBackWithANotice) {
  chooseEmulator("nothere");
  writeRecordingProgram(drive() / "EMU" / "other", log());
  std::vector<uint8_t> expected = image;
  expected[expected.size() - 128] = 'T';
  for (size_t i = 1; i < 3; ++i) expected[expected.size() - 128 + i] = ' ';

  // Right after the search: banner, legend and panel, the notice on the hint row.
  RunResult result = edit("GAME.NES", down + down + ins + "T\r" + "N" + "X");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_FALSE(fs::exists(log()));
  EXPECT_EQ(result.textAt(1, 1, 1), "\xC9");
  EXPECT_EQ(result.textAt(8, 1, 8), "Quorvex:");
  EXPECT_EQ(result.textAt(1, 3, 80).find("files(s) found"), std::string::npos);
  EXPECT_EQ(result.textAt(2, 20, 35), "TYPE W TO SAVE CHANGES (EXIT      )");
  EXPECT_EQ(result.textAt(2, 22, 35), "TYPE X TO EXIT         (NO SAVE   )");
  EXPECT_EQ(result.textAt(40, 21, 32), "TYPE C TO CHOOSE EMULATOR (SAVE)");
  EXPECT_EQ(result.textAt(2, 4, 8), "PRG Size");
  EXPECT_EQ(result.textAt(17, 7, 12), "Bank Number:");
  EXPECT_EQ(result.textAt(2, 23, 55), "Emulator not found" + std::string(37, ' '));
  EXPECT_EQ(result.textAt(1, 24, 1), "\xC8");
  EXPECT_EQ(result.backgroundAt(17, 5), 0);  // the focus is still on Name
  EXPECT_EQ(scratch.read("GAME.NES"), expected);  // saved before the search

  // The next key gives the hint row back to the focused field.
  scratch.write("GAME.NES", image);
  result = edit("GAME.NES", down + down + "N" + down + "X");
  EXPECT_EQ(result.textAt(2, 23, 49), "Press -> to increase the number or <- to decrease");
}

TEST_F(Launch, EmulatorThatCannotStartIsReportedAndTheEditorGoesOn) {
  chooseEmulator("broken");
  writeFileOfSize(drive() / "BROKEN.EXE", 10, /*executable=*/false);  // found by name, not runnable
  RunResult result = edit("GAME.NES", std::string("\x1b[D") + "N" + "\x1b[C" + "X");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.textAt(1, 1, 1), "\xC9");
  EXPECT_EQ(result.textAt(2, 5, 9), " 2 x 16kb");  // the Right after the return, not saved
  EXPECT_EQ(scratch.read("GAME.NES")[4], 1);       // the Left before N was saved
}
}  // namespace
