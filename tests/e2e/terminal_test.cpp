// The built binary in a real terminal (tmux, 80 x 25) and piped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "e2e/scratch_files.h"
#include "e2e/tmux_session.h"
#include "support/fixtures.h"

namespace fs = std::filesystem;

namespace {
class Terminal : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory(false);
  }
  void TearDown() override { fs::remove_all(directory_); }
  void copyDataFile() { fs::copy_file(QUORVEX_DATA_FILE, directory_ / "Quorvex.dat"); }
  std::string binary() const { return shellQuoted(QUORVEX_BINARY); }
  fs::path directory_;
};

#define REQUIRE_TMUX(session) \
  if (!(session).available()) GTEST_SKIP() << "tmux is not installed"

TEST_F(Terminal, UsageScreenIsDrawnAtTheTopLeftAndStaysAfterTheRun) {
  copyDataFile();
  TmuxSession session(directory_, binary());
  REQUIRE_TMUX(session);
  EXPECT_EQ(session.waitForExit(), 1);
  auto lines = session.screen();
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[0].rfind("╔══════Quorvex: Rom Header editor (Version 0.6.1)═", 0), 0u) << lines[0];
  EXPECT_EQ(lines[2], "║ USAGE:   Quorvex [switch] [filename]                                         ║");
  // The line starts in column 3 with three blanks of its own.
  EXPECT_EQ(lines[22].substr(0, 61), "║    Use -help after the options above to see detailed help");
  EXPECT_EQ(lines[23].rfind("╚═", 0), 0u);
  // The frame yellow on blue, the title light red, the usage line yellow:
  // tmux reports the colours it was sent as SGR codes of its own.
  std::string styled = session.screenWithAttributes();
  EXPECT_EQ(styled.rfind("\x1b[93m\x1b[44m╔", 0), 0u) << styled.substr(0, 80);
  EXPECT_NE(styled.find("\x1b[91mQuorvex: Rom Header editor (Version 0.6.1)\x1b[93m═"), std::string::npos);
  EXPECT_NE(styled.find("\x1b[91mINTERNAL INFORMATION"), std::string::npos);
}

// A two-sided .fds as images circulate: the first side, the prompt, then the
// second side in its place, row by row as the terminal shows them.
TEST_F(Terminal, DiskImageShowsEachSideInTurn) {
  copyDataFile();
  std::vector<uint8_t> image = fdsHeader(2);
  for (const DiskSideSpec& side : {DiskSideSpec{"ZEL", 0, 0, numberedDiskFiles(2, 100), {}},
                                   DiskSideSpec{"ZEL", 1, 0, numberedDiskFiles(3, 0x2000), {}}}) {
    const std::vector<uint8_t> bytes = makeDiskSide(side);
    image.insert(image.end(), bytes.begin(), bytes.end());
  }
  writeBytes(directory_ / "ZELDA.fds", {image.begin(), image.end()});
  TmuxSession session(directory_, binary() + " i ZELDA.fds");
  REQUIRE_TMUX(session);
  ASSERT_TRUE(session.waitForText("Would you like to view the next page?"));
  auto lines = session.screen();
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[2], "║ English  Diskname: The Legend of Zelda (ZEL)         Company: Nintendo       ║");
  EXPECT_EQ(lines[3], "║ Japanese Diskname: Hyrule Fantasy                    Year   : 1986           ║");
  EXPECT_EQ(lines[4], "║ Disk 1, side A (1 of 2 in the file)                  Blocks : 2     Side: A  ║");
  EXPECT_EQ(lines[5], "║ Block No.  Address    Name       Size     Datatype                           ║");
  EXPECT_EQ(lines[6], "║  0              74    FILE0000     100    PRG-ROM                            ║");
  EXPECT_EQ(lines[7], "║  1             191    FILE0001     100    CHR-RAM                            ║");
  EXPECT_EQ(lines[8], "║                                                                              ║");

  session.sendLiteral("y");
  ASSERT_TRUE(session.waitForText("(2 of 2 in the file)"));
  EXPECT_EQ(session.waitForExit(), 1);
  lines = session.screen();
  ASSERT_GE(lines.size(), 24u);
  EXPECT_EQ(lines[4], "║ Disk 1, side B (2 of 2 in the file)                  Blocks : 3     Side: B  ║");
  EXPECT_EQ(lines[6], "║  0           65574    FILE0000    8192    PRG-ROM                            ║");
  EXPECT_EQ(lines[7], "║  1           73783    FILE0001    8192    CHR-RAM                            ║");
  EXPECT_EQ(lines[8], "║  2           81992    FILE0002    8192    UNKNOWN                            ║");
  EXPECT_EQ(lines[9], "║                                                                              ║");
  EXPECT_EQ(lines[23].rfind("╚═", 0), 0u);
}

TEST_F(Terminal, MissingDataFileIsReportedInRed) {
  // The program of the build tree has no template beside it; an empty home
  // holds no per-user copy.
  fs::create_directory(directory_ / "home");
  std::string home = (directory_ / "home").string();
  TmuxSession session(directory_, binary() + " i GAME.NES", {"HOME=" + home, "XDG_DATA_HOME=" + home});
  REQUIRE_TMUX(session);
  EXPECT_EQ(session.waitForExit(), 1);
  auto lines = session.screen();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "Cannot open File Quorvex.dat....exiting");
  EXPECT_NE(session.screenWithAttributes().find("31m"), std::string::npos);
}

TEST_F(Terminal, PipedRunWritesThePlainTranscript) {
  copyDataFile();
  std::string command = "cd " + shellQuoted(directory_.string()) + " && " + binary() +
                        " i MISSING.NES < /dev/null | cat; exit ${PIPESTATUS:-0}";
  FILE* pipe = popen(("bash -c " + shellQuoted(command)).c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  EXPECT_EQ(out, "The file named MISSING.NES cannot be found\n");
}

TEST_F(Terminal, PipedHelpPageKeepsItsFrameAsUtf8) {
  copyDataFile();
  std::string command = "cd " + shellQuoted(directory_.string()) + " && " + binary() + " j -HELP";
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  int status = pclose(pipe);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(out.find("║FUNCTION: Joins Pasofami files to create an iNES image"), std::string::npos) << out;
  EXPECT_NE(out.find("╚══"), std::string::npos);
}
}  // namespace
