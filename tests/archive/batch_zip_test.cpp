// Batch zip and unzip with stand-in archivers that record how they were
// started: one run per matching file, the arguments as a vector (file names
// with blanks and shell characters included), the closing lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/fake_programs.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {
// A name that a command interpreter would split, quote and run a command in.
const std::string hostileName = "x y;'\"$(touch pwned)`touch pwned2`&.NES";
const std::string hostileStem = "x y;'\"$(touch pwned)`touch pwned2`&";

class BatchZip : public ::testing::Test {
 protected:
  BatchZip() : scratch(/*withDataFile=*/false) {}

  fs::path drive() const { return scratch.path("drive"); }
  fs::path log() const { return scratch.directory().parent_path() / "archiver.log"; }
  std::string work() const { return fs::canonical(scratch.directory()).string(); }

  RunResult batch(const std::vector<std::string>& arguments) const {
    RunOptions options;
    options.environment["QUORVEX_DRIVE_C"] = drive().string();
    return scratch.run(arguments, "", options);
  }

  // The lines a recording archiver leaves for one run.
  std::vector<std::string> started(const fs::path& program, const std::vector<std::string>& arguments) const {
    std::vector<std::string> lines = {"arg0=" + program.string()};
    for (const std::string& argument : arguments) lines.push_back("arg=" + argument);
    lines.push_back("cwd=" + work());
    return lines;
  }

  static std::vector<std::string> concatenated(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  static std::vector<std::string> withoutTrailingBlanks(std::vector<std::string> lines) {
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
  }

  Scratch scratch;
};

TEST_F(BatchZip, EachMatchingFileIsZippedByTheArchiverFound) {
  fs::path pkzip = drive() / "TOOLS" / "PKZIP.EXE";
  writeRecordingProgram(pkzip, log());
  scratch.writeText("A.NES", "a");
  scratch.writeText("B.NES", "b");
  scratch.writeText(hostileName, "c");
  scratch.writeText(".HIDDEN.NES", "h");
  scratch.writeText("C.SMC", "s");
  fs::create_directory(scratch.path("DIR.NES"));

  RunResult result = batch({"z", "*.NES"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(readLines(log()), concatenated({
                                  started(pkzip, {"-a", "A.zip", "A.NES"}),
                                  started(pkzip, {"-a", "B.zip", "B.NES"}),
                                  started(pkzip, {"-a", hostileStem + ".zip", hostileName}),
                              }));
  // Nothing but the archiver ran: no shell saw the name.
  for (const fs::path& place : {scratch.directory(), drive(), drive() / "TOOLS", fs::current_path()}) {
    EXPECT_FALSE(fs::exists(place / "pwned")) << place;
    EXPECT_FALSE(fs::exists(place / "pwned2")) << place;
  }

  std::vector<std::string> lines = withoutTrailingBlanks(result.lines());
  std::vector<std::string> tail(lines.end() - 5, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Zipping A.NES......", "Zipping B.NES......",
                                            "Zipping " + hostileName + "......", "",
                                            "All (*.NES) Files have been zipped"}));
  EXPECT_EQ(lines[0], "Searching for: pkzip.exe");
}

TEST_F(BatchZip, StemIsTheNameBeforeItsFirstFullStop) {
  fs::path pkzip = drive() / "pkzip";  // an executable without ".exe"
  writeRecordingProgram(pkzip, log());
  scratch.writeText("A.B.NES", "a");
  scratch.writeText("README", "r");
  batch({"z", "A.B.NES"});
  batch({"z", "README"});
  EXPECT_EQ(readLines(log()), concatenated({
                                  started(pkzip, {"-a", "A.zip", "A.B.NES"}),
                                  started(pkzip, {"-a", "README.zip", "README"}),
                              }));
}

TEST_F(BatchZip, DirectoryPartOfTheWildcardStandsBeforeBothNames) {
  fs::path pkzip = drive() / "TOOLS" / "PKZIP.EXE";
  writeRecordingProgram(pkzip, log());
  fs::create_directory(scratch.path("roms"));
  scratch.writeText("roms/A.NES", "a");
  RunResult result = batch({"z", "roms/*.NES"});
  EXPECT_EQ(readLines(log()), started(pkzip, {"-a", "roms/A.zip", "roms/A.NES"}));
  std::vector<std::string> lines = withoutTrailingBlanks(result.lines());
  EXPECT_EQ(lines.back(), "All (roms/*.NES) Files have been zipped");
  EXPECT_EQ(lines[lines.size() - 3], "Zipping A.NES......");
}

TEST_F(BatchZip, EachMatchingArchiveIsUnzipped) {
  fs::path pkunzip = drive() / "UTIL" / "pkunzip.exe";
  writeRecordingProgram(pkunzip, log());
  writeRecordingProgram(drive() / "TOOLS" / "PKZIP.EXE", log());  // not the one wanted
  scratch.writeText("A.ZIP", "a");
  scratch.writeText("b c.zip", "b");
  RunResult result = batch({"u", "*.ZIP"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(readLines(log()), concatenated({started(pkunzip, {"A.ZIP"}), started(pkunzip, {"b c.zip"})}));
  std::vector<std::string> lines = withoutTrailingBlanks(result.lines());
  std::vector<std::string> tail(lines.end() - 3, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{"Un-zipping A.ZIP......", "Un-zipping b c.zip......",
                                            "All available (*.ZIP) Files have been unzipped"}));
}

TEST_F(BatchZip, NoMatchingFileRunsNothing) {
  writeRecordingProgram(drive() / "pkunzip.exe", log());
  writeRecordingProgram(drive() / "pkzip.exe", log());
  RunResult unzip = batch({"u", "*.ZIP"});
  EXPECT_EQ(withoutTrailingBlanks(unzip.lines()),
            (std::vector<std::string>{"Searching for: pkunzip.exe", "/pkunzip.exe" + std::string(47, ' ') +
                                          std::to_string(fs::file_size(drive() / "pkunzip.exe")) + " bytes",
                                      "", "1 files(s) found", "", "All available (*.ZIP) Files have been unzipped"}));
  RunResult zip = batch({"z"});
  std::vector<std::string> lines = withoutTrailingBlanks(zip.lines());
  EXPECT_EQ(lines.back(), "All () Files have been zipped");
  EXPECT_EQ(lines[lines.size() - 2], "");
  EXPECT_FALSE(fs::exists(log()));
  EXPECT_EQ(zip.exitCode, 1);
}

TEST_F(BatchZip, ArchiverNotFoundGivesBadCommandForEachFile) {
  fs::create_directories(drive());
  scratch.writeText("A.NES", "a");
  scratch.writeText("B.NES", "b");
  RunResult result = batch({"z", "*.NES"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(withoutTrailingBlanks(result.lines()),
            (std::vector<std::string>{"Searching for: pkzip.exe", "", "0 files(s) found", "Zipping A.NES......",
                                      "Bad command or file name", "Zipping B.NES......", "Bad command or file name",
                                      "", "All (*.NES) Files have been zipped"}));
  EXPECT_EQ(scratch.readText("A.NES"), "a");
}
}  // namespace

namespace {
// The archiver's own lines appear on the console between the batch's lines,
// as the original console showed them (and so in a piped run's transcript).
TEST(BatchZipOutput, TheArchiversLinesStandOnTheConsole) {
  Scratch scratch(/*withDataFile=*/false);
  fs::path pkunzip = scratch.path("drive") / "PKUNZIP.EXE";
  fs::create_directories(pkunzip.parent_path());
  {
    std::ofstream script(pkunzip);
    script << "#!/bin/sh\necho \"Inflating: $1\"\necho \"warning: $1 is old\" >&2\n";
  }
  fs::permissions(pkunzip, fs::perms::owner_all);
  scratch.writeText("A.ZIP", "a");
  RunOptions options;
  options.environment["QUORVEX_DRIVE_C"] = scratch.path("drive").string();
  RunResult result = scratch.run({"u", "*.ZIP"}, "", options);
  auto lines = result.lines();
  auto at = std::find(lines.begin(), lines.end(), "Un-zipping A.ZIP......");
  ASSERT_NE(at, lines.end());
  ASSERT_GE(lines.end() - at, 4);
  EXPECT_EQ(at[1], "Inflating: A.ZIP");
  EXPECT_EQ(at[2], "warning: A.ZIP is old");
  EXPECT_EQ(at[3], "All available (*.ZIP) Files have been unzipped");
}
}  // namespace
