// How the program shares the terminal with the user, in a real terminal:
// pastes stay text, job control stops and continues it cleanly, nothing is
// echoed before its first key, the focus shows without colours, F1 is only
// F1, and an orderly end keeps the last screen in place.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scratch_files.h"
#include "e2e/tmux_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {
std::vector<unsigned char> inesImage() {
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
  image.resize(16 + 16384 + 8192, 0);
  image.resize(image.size() + 128, ' ');
  return image;
}

const std::string editorHint = "Press -> to increase the number or <- to decrease";
// Row 22 of an iNES 1.0 image's editor: the X key and, in the free place, F3.
const std::string editorLegend = "TYPE X TO EXIT         (NO SAVE   )   TYPE F3 TO MAKE IT NES 2.0";

// True when `styled` (a line of capture-pane -e) switches reverse video on.
bool switchesReverseOn(const std::string& styled) {
  for (size_t at = styled.find("\x1b["); at != std::string::npos; at = styled.find("\x1b[", at + 2)) {
    const size_t end = styled.find('m', at);
    if (end == std::string::npos) break;
    const std::string parameters = ";" + styled.substr(at + 2, end - at - 2) + ";";
    if (parameters.find(";7;") != std::string::npos) return true;
  }
  return false;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  if (start < text.size()) lines.push_back(text.substr(start));
  return lines;
}

class TerminalManners : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
    writeBytes(directory_ / "GAME.NES", inesImage());
  }
  void TearDown() override { fs::remove_all(directory_); }

  // The program with its process number written first, the shell's
  // terminal settings before it, its exit status after it, then `after`.
  std::string wrapped(const std::string& arguments, const std::string& after = "printf 'AFTER\\n'") const {
    for (const char* file : {"program.pid", "program.status", "stty.before"}) fs::remove(directory_ / file);
    return "trap : INT TERM HUP; stty -g > stty.before; sh -c 'echo $$ > program.pid; exec " +
           shellQuoted(QUORVEX_BINARY) + " " + arguments + "'; echo $? > program.status; " + after;
  }
  // The same with the program as a job of its own, in the terminal's
  // foreground, as a shell with job control starts it: only then does a
  // stop stop it (the group of the pane's first process is orphaned, and
  // the system discards a stop sent to it). The launcher waits for it to
  // end, not to stop, and takes the terminal back after it.
  std::string asJob(const std::string& arguments) const {
    std::ofstream(directory_ / "launcher.pl")
        << "use POSIX;\n"
           "$SIG{TTOU} = 'IGNORE';\n"
           "my $pid = fork;\n"
           "if ($pid == 0) { setpgid(0, 0); tcsetpgrp(0, getpgrp()); $SIG{TTOU} = 'DEFAULT'; exec @ARGV; exit 127; }\n"
           "setpgid($pid, $pid);\n"
           "1 while waitpid($pid, 0) < 0 && $!{EINTR};\n"
           "my $status = $?;\n"
           "tcsetpgrp(0, getpgrp());\n"
           "exit($status & 127 ? 128 + ($status & 127) : $status >> 8);\n";
    for (const char* file : {"program.pid", "program.status", "stty.before"}) fs::remove(directory_ / file);
    return "stty -g > stty.before; perl launcher.pl sh -c 'echo $$ > program.pid; exec " +
           shellQuoted(QUORVEX_BINARY) + " " + arguments + "'; echo $? > program.status; printf 'AFTER\\n'";
  }
  std::string waitForFile(const std::string& name) const {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = readText(directory_ / name);
      if (!text.empty() && text.back() == '\n') return text.substr(0, text.size() - 1);
      std::this_thread::sleep_for(20ms);
    }
    return "";
  }
  int programPid() const {
    const std::string text = waitForFile("program.pid");
    return text.empty() ? -1 : std::stoi(text);
  }
  // The terminal settings of the pane now, as stty -g gives them.
  std::string paneSettings(TmuxSession& session) const {
    std::string settings =
        runCapturing("stty -g < " + shellQuoted(session.paneFormat("#{pane_tty}")) + " 2>/dev/null");
    while (!settings.empty() && settings.back() == '\n') settings.pop_back();
    return settings;
  }
  void expectWholeEditor(TmuxSession& session) {
    ASSERT_TRUE(session.waitForText(editorHint));
    const auto lines = session.screen();
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(0u, lines[0].rfind("╔══════Quorvex: Rom Header editor (Version 0.6.1)═", 0)) << lines[0];
    EXPECT_EQ("║" + editorLegend + std::string(14, ' ') + "║", lines[21]);
    EXPECT_EQ(0u, lines[23].rfind("╚═", 0)) << lines[23];
  }
  fs::path directory_;
};

#define REQUIRE_TMUX(session) \
  if (!(session).available()) GTEST_SKIP() << "tmux is not installed"

TEST_F(TerminalManners, APasteIsTextInALineAndNoKeyElsewhere) {
  const auto image = readBytes(directory_ / "GAME.NES");
  TmuxSession session(directory_, wrapped("e GAME.NES"));
  REQUIRE_TMUX(session);
  expectWholeEditor(session);

  // In the field loop a paste is ignored whole: its "x" does not leave.
  session.paste("xX");
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(fs::exists(directory_ / "program.status"));

  // In the name input its line break is dropped and "win" is text.
  session.sendKeys({"Down", "Down", "IC"});
  ASSERT_TRUE(session.waitForText("Enter New Name:"));
  session.paste("My Game\nwin");
  ASSERT_TRUE(session.waitForText("My Gamewin"));
  EXPECT_FALSE(fs::exists(directory_ / "program.status"));
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForText("Name             "));

  // The emulator input keeps what its line holds; the rest of the paste,
  // a line break and "x" with it, never reaches the editor.
  session.sendKeys({"C"});
  ASSERT_TRUE(session.waitForText("Selection: "));
  session.paste("abcdefghijklmnopqrstuvwxyz\nxW");
  ASSERT_TRUE(session.waitForText("Selection: abcdefghijkl"));
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForText("TYPE C TO CHOOSE EMULATOR (SAVE)"));
  std::this_thread::sleep_for(200ms);
  EXPECT_NE(std::string::npos, session.screen()[4].find("My Gamewin"));
  EXPECT_FALSE(fs::exists(directory_ / "program.status"));

  session.sendKeys({"X"});
  EXPECT_EQ("1", waitForFile("program.status"));
  EXPECT_EQ(image, readBytes(directory_ / "GAME.NES"));  // nothing was saved
}

TEST_F(TerminalManners, APasteWithoutItsEndMarkerEndsAndTheNextKeyIsAKey) {
  TmuxSession session(directory_, wrapped("e GAME.NES"));
  REQUIRE_TMUX(session);
  expectWholeEditor(session);
  session.sendBytes("\x1b[200~wW");
  std::this_thread::sleep_for(1s);
  EXPECT_FALSE(fs::exists(directory_ / "program.status"));
  session.sendKeys({"X"});
  EXPECT_EQ("1", waitForFile("program.status"));
}

TEST_F(TerminalManners, AStopHandsTheTerminalBackAndContinuingTakesItAgain) {
  const struct {
    const char* where;
    bool duringTheFade;
    bool inTheNameInput;
    bool resizedWhileStopped;
  } cases[] = {
      {"the field loop", false, false, false},
      {"the name input", false, true, false},
      {"the fade", true, false, false},
      {"a resize while stopped", false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    TmuxSession session(directory_, asJob("e GAME.NES"));
    REQUIRE_TMUX(session);
    const int pid = programPid();
    ASSERT_GT(pid, 0);
    const std::string shellSettings = waitForFile("stty.before");
    ASSERT_FALSE(shellSettings.empty());
    if (!c.duringTheFade) expectWholeEditor(session);
    if (c.inTheNameInput) {
      session.sendKeys({"Down", "Down", "IC"});
      ASSERT_TRUE(session.waitForText("Enter New Name:"));
      session.sendLiteral("AB");
      ASSERT_TRUE(session.waitForText("AB"));
    }
    ASSERT_EQ(0, kill(pid, SIGTSTP));
    std::this_thread::sleep_for(300ms);
    // Stopped: the terminal is the shell's again, cursor and wrap included.
    EXPECT_EQ(shellSettings, paneSettings(session));
    EXPECT_EQ("1", session.paneFormat("#{cursor_flag}"));
    EXPECT_EQ("1", session.paneFormat("#{wrap_flag}"));
    session.writeToTerminal("\x1b[2J\x1b[Hthe shell wrote here");
    if (c.resizedWhileStopped) session.resize(90, 30);

    // Continued (twice): raw again, the cursor hidden, the whole screen back.
    ASSERT_EQ(0, kill(pid, SIGCONT));
    ASSERT_EQ(0, kill(pid, SIGCONT));
    ASSERT_TRUE(session.waitForTextGone("the shell wrote here"));
    if (!c.inTheNameInput) expectWholeEditor(session);
    EXPECT_NE(shellSettings, paneSettings(session));
    if (c.inTheNameInput) {
      ASSERT_TRUE(session.waitForText("Enter New Name:"));
      session.sendLiteral("C");
      ASSERT_TRUE(session.waitForText("ABC"));
      session.sendKeys({"Enter"});
    } else {
      EXPECT_EQ("0", session.paneFormat("#{cursor_flag}"));
    }
    session.sendKeys({"X"});
    EXPECT_EQ("1", waitForFile("program.status"));
    EXPECT_TRUE(session.waitForText("AFTER"));
    EXPECT_EQ(shellSettings, paneSettings(session));
  }
}

TEST_F(TerminalManners, NothingIsEchoedBeforeTheFirstKeyAndTypeAheadIsKept) {
  // Ctrl-C typed during the editor's opening fade ends the run without "^C".
  {
    TmuxSession session(directory_, wrapped("e GAME.NES"));
    REQUIRE_TMUX(session);
    ASSERT_GT(programPid(), 0);
    std::this_thread::sleep_for(150ms);
    session.sendKeys({"C-c"});
    EXPECT_EQ(std::to_string(128 + SIGINT), waitForFile("program.status"));
    ASSERT_TRUE(session.waitForText("AFTER"));
    for (const auto& line : session.screen()) EXPECT_EQ(std::string::npos, line.find("^C")) << line;
  }
  // Keys typed during it wait for the editor and act there, unseen before.
  {
    TmuxSession session(directory_, wrapped("e GAME.NES"));
    REQUIRE_TMUX(session);
    ASSERT_GT(programPid(), 0);
    std::this_thread::sleep_for(100ms);
    session.sendKeys({"F1"});
    session.sendLiteral("q");
    std::this_thread::sleep_for(50ms);
    const auto during = session.screen();
    for (const auto& line : during) EXPECT_EQ(std::string::npos, line.find("^[")) << line;
    expectWholeEditor(session);  // F1's page came and "q" left it again
    session.sendKeys({"X"});
    EXPECT_EQ("1", waitForFile("program.status"));
  }
}

TEST_F(TerminalManners, WithoutColoursTheFocusedFieldIsInReverseVideo) {
  for (const char* terminal : {"vt100", "xterm-mono"}) {
    SCOPED_TRACE(terminal);
    TmuxSession session(directory_, wrapped("e GAME.NES"), {std::string("TERM=") + terminal});
    REQUIRE_TMUX(session);
    ASSERT_TRUE(session.waitForText(editorHint));
    std::this_thread::sleep_for(100ms);
    // PRG has the focus (row 5), CHR (row 8) has not; then the other way round.
    auto lines = linesOf(session.screenWithAttributes());
    ASSERT_GE(lines.size(), 8u);
    EXPECT_TRUE(switchesReverseOn(lines[4])) << lines[4];
    EXPECT_FALSE(switchesReverseOn(lines[7])) << lines[7];
    session.sendKeys({"Down"});
    std::this_thread::sleep_for(200ms);
    lines = linesOf(session.screenWithAttributes());
    EXPECT_FALSE(switchesReverseOn(lines[4])) << lines[4];
    EXPECT_TRUE(switchesReverseOn(lines[7])) << lines[7];
    session.sendKeys({"X"});
    EXPECT_EQ("1", waitForFile("program.status"));
  }
}

TEST_F(TerminalManners, OnlyF1OpensTheHelpAndATypedSemicolonIsNoKey) {
  TmuxSession session(directory_, wrapped("e GAME.NES"));
  REQUIRE_TMUX(session);
  expectWholeEditor(session);
  session.sendLiteral(";");
  std::this_thread::sleep_for(200ms);
  expectWholeEditor(session);
  // Mirroring (seven fields down) to horizontal, and ";W" saves.
  for (int k = 0; k < 7; ++k) session.sendKeys({"Down"});
  session.sendKeys({"Right"});
  session.sendLiteral(";W");
  EXPECT_EQ("1", waitForFile("program.status"));
  EXPECT_EQ(0, readBytes(directory_ / "GAME.NES")[6] & 0x01);  // horizontal: the bit clear
  // F1 still opens it.
  TmuxSession again(directory_, wrapped("e GAME.NES"));
  expectWholeEditor(again);
  again.sendKeys({"F1"});
  EXPECT_TRUE(again.waitForText("FUNCTION: Launches the in-built iNES editor."));
  again.sendKeys({"X"});
  again.sendKeys({"X"});
  EXPECT_EQ("1", waitForFile("program.status"));
}

TEST_F(TerminalManners, AnOrderlyEndKeepsTheWholeScreenInPlace) {
  // The FAM conversion ends without the common end, the cursor on row 24
  // of a screen whose row 25 is blue: the banner's top line stays.
  const struct {
    const char* what;
    std::vector<unsigned char> image;
    const char* text;
  } ends[] = {
      {"a conversion", inesImage(), "Conversion Completed..."},
      {"a size it cannot convert", [] {
         auto image = inesImage();
         image[4] = 3;
         image.resize(16 + 3 * 16384 + 8192 + 128, ' ');
         return image;
       }(), "File size is not supported by Famicom 3"},
  };
  for (const auto& end : ends) {
    SCOPED_TRACE(end.what);
    writeBytes(directory_ / "GAME.NES", end.image);
    TmuxSession session(directory_, wrapped("f GAME.NES", "printf AFTER"));
    REQUIRE_TMUX(session);
    EXPECT_EQ("1", waitForFile("program.status"));
    ASSERT_TRUE(session.waitForText("AFTER"));
    const auto lines = session.screen();
    ASSERT_GE(lines.size(), 25u);
    EXPECT_EQ(0u, lines[0].rfind("╔══════Quorvex: Rom Header editor (Version 0.6.1)═", 0)) << lines[0];
    EXPECT_EQ(0u, lines[23].rfind("╚═", 0)) << lines[23];
    EXPECT_NE(std::string::npos, session.screen()[6].find(end.text)) << session.screen()[6];
    EXPECT_EQ(0u, lines[24].rfind("AFTER", 0)) << lines[24];
  }
}

}  // namespace
