// Routing of a run: the data file, the help and usage requests, and the
// format blocks with their exit codes.
#include <gtest/gtest.h>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {
TEST(Dispatcher, MissingDataFileStopsEveryRunButZipAndUnzip) {
  Scratch scratch(/*withDataFile=*/false);
  for (std::vector<std::string> arguments :
       {std::vector<std::string>{}, {"i", "GAME.NES"}, {"l"}, {"e", "-help"}}) {
    RunResult result = scratch.run(arguments);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.textAt(1, 1, 39), "Cannot open File Quorvex.dat....exiting");
    EXPECT_EQ(result.foregroundAt(1, 1), 4);
    EXPECT_EQ(result.rowText(2), std::string(80, ' '));
  }
}

TEST(Dispatcher, KnownFormatWithoutOperationEndsWithZeroAndAnEmptyScreen) {
  Scratch scratch;
  scratch.write("GAME.NES", makeInesImage({}));
  for (std::string letter : {"r", "j", "-s", "x"}) {
    RunResult result = scratch.run({letter, "GAME.NES"});
    EXPECT_EQ(result.exitCode, 0) << letter;
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(result.rowText(row), std::string(80, ' '));
    EXPECT_FALSE(result.cursorVisible());
  }
}

TEST(Dispatcher, HelpTestIsCaseExact) {
  Scratch scratch;
  RunResult result = scratch.run({"e", "-Help"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.textAt(1, 1, 36), "The file named -Help cannot be found");
}

TEST(Dispatcher, DataFileTooShortForTheSlotIsAReadError) {
  Scratch scratch;
  scratch.write("Quorvex.dat", std::vector<uint8_t>(76084, 0));
  RunResult result = scratch.run({"i", "GAME.NES"});
  EXPECT_EQ(result.exitCode, 100);
  EXPECT_EQ(result.errorText, "Runtime error 100: cannot read Quorvex.dat\n");
}

TEST(Dispatcher, ReadOnlyDataFileIsUsedReadOnly) {
  Scratch scratch;
  scratch.write("GAME.NES", makeInesImage({}));
  auto data = scratch.read("Quorvex.dat");
  std::filesystem::permissions(scratch.path("Quorvex.dat"), std::filesystem::perms::owner_read |
                                                                std::filesystem::perms::group_read);
  RunResult result = scratch.run({"i", "GAME.NES"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.textAt(3, 2, 21), "NES IMAGE INFORMATION");
  EXPECT_EQ(scratch.read("Quorvex.dat"), data);
}
}  // namespace
