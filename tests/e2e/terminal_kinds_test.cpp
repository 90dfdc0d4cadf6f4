// The built binary in real terminals of several kinds: window sizes, a resize
// during the editor, TERM values and locales, redraws, late answers of a
// terminal in the input, and where the prompt lands after an interrupt.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "e2e/scratch_files.h"
#include "e2e/tmux_session.h"

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::vector<unsigned char> inesImage() {
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0};
  image.resize(16, 0);
  image.resize(16 + 2 * 16384 + 8192, 0x5A);
  std::string footer = "OLD TITLE";
  footer.resize(128, ' ');
  image.insert(image.end(), footer.begin(), footer.end());
  return image;
}

bool isAscii(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The row (from 0) of the first line that starts with `prefix`, or -1.
int rowStartingWith(const std::vector<std::string>& lines, const std::string& prefix) {
  for (size_t row = 0; row < lines.size(); ++row)
    if (lines[row].rfind(prefix, 0) == 0) return static_cast<int>(row);
  return -1;
}

const char* const editorLegend[] = {
    "║TYPE W TO SAVE CHANGES (EXIT      )   TYPE N TO LAUNCH EMULATOR (SAVE)        ║",
    "║TYPE S TO SAVE CHANGES (DON'T EXIT)   TYPE C TO CHOOSE EMULATOR (SAVE)        ║",
    // The legend's free place names F3, which makes an iNES 1.0 header NES 2.0.
    "║TYPE X TO EXIT         (NO SAVE   )   TYPE F3 TO MAKE IT NES 2.0              ║",
    "║Press -> to increase the number or <- to decrease                             ║",
};

class TerminalKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
    writeBytes(directory_ / "GAME.NES", inesImage());
    writeBytes(directory_ / "DISK.FDS", diskOfTwentyBlocks());
  }
  void TearDown() override { fs::remove_all(directory_); }
  std::string program(const std::string& arguments = "") const {
    return shellQuoted(QUORVEX_BINARY) + (arguments.empty() ? "" : " " + arguments);
  }
  // The program, then the shell's own line: where it lands tells where the
  // run left the cursor. The shell survives the signals sent to the program,
  // which writes its process number first.
  std::string thenAfter(const std::string& arguments) const {
    return "trap : INT TERM HUP; sh -c 'echo $$ > program.pid; exec " + program(arguments) +
           "'; printf 'AFTER\\n'";
  }
  int programPid() const {
    for (int attempt = 0; attempt < 500; ++attempt) {
      std::ifstream in(directory_ / "program.pid");
      int pid = 0;
      if (in >> pid && pid > 0) return pid;
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
  void expectWholeEditor(TmuxSession& session) {
    ASSERT_TRUE(session.waitForText("Press -> to increase the number or <- to decrease"));
    const auto lines = session.screen();
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(0u, lines[0].rfind("╔══════Quorvex: Rom Header editor (Version 0.6.1)═", 0)) << lines[0];
    for (int k = 0; k < 4; ++k) EXPECT_EQ(editorLegend[k], lines[19 + k]) << "row " << 20 + k;
    EXPECT_EQ(0u, lines[23].rfind("╚═", 0)) << lines[23];
  }
  fs::path directory_;
};

#define REQUIRE_TMUX(session) \
  if (!(session).available()) GTEST_SKIP() << "tmux is not installed"

TEST_F(TerminalKinds, TheUsageScreenAtEverySize) {
  const struct {
    int columns, rows;
  } sizes[] = {{80, 25}, {100, 30}, {60, 20}};
  for (const auto& size : sizes) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    TmuxSession session(directory_, program(), {}, size.columns, size.rows);
    REQUIRE_TMUX(session);
    EXPECT_EQ(session.waitForExit(), 1);
    const auto lines = session.screen();
    ASSERT_EQ(static_cast<size_t>(size.rows), lines.size());
    const std::string top = "╔══════Quorvex: Rom Header editor (Version 0.6.1)═══════════";
    const std::string notice = "Quorvex needs 80x25; the window is 60x20.";
    if (size.columns >= 80) {
      // At the top left, whole, and nothing after it but the prompt's line.
      EXPECT_EQ(0, rowStartingWith(lines, "╔══════Quorvex"));
      EXPECT_EQ("║ USAGE:   Quorvex [switch] [filename]                                         ║", lines[2]);
      EXPECT_EQ(23, rowStartingWith(lines, "╚═"));
      for (size_t row = 24; row < lines.size(); ++row) EXPECT_EQ("", lines[row]) << "row " << row + 1;
      EXPECT_EQ(std::string::npos, session.screen().back().find(notice));
    } else {
      // What fits from the top, then the line that says what the screen
      // needs, with the prompt's row below it.
      EXPECT_EQ(top, lines[0]);
      EXPECT_EQ("║ USAGE:   Quorvex [switch] [filename]", lines[2]);
      EXPECT_EQ(notice, lines[18]);
      EXPECT_EQ("", lines[19]);
    }
  }
}

TEST_F(TerminalKinds, TheEditorInASmallWindowSaysWhatItNeedsAndWaits) {
  TmuxSession session(directory_, program("e GAME.NES"), {}, 60, 20);
  REQUIRE_TMUX(session);
  ASSERT_TRUE(session.waitForText("Quorvex needs 80x25; the window is 60x20."));
  auto lines = session.screen();
  EXPECT_EQ("Quorvex needs 80x25; the window is 60x20.", lines[0]);
  for (size_t row = 1; row < lines.size(); ++row) EXPECT_EQ("", lines[row]) << "row " << row + 1;

  // Keys do nothing while the screen cannot be seen: not even W or S save.
  session.sendKeys({"Left", "W", "S", "Down", "Enter"});
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ("Quorvex needs 80x25; the window is 60x20.", session.screen()[0]);

  // Still too small in one direction, then large enough.
  session.resize(90, 24);
  ASSERT_TRUE(session.waitForText("Quorvex needs 80x25; the window is 90x24."));
  session.resize(80, 25);
  expectWholeEditor(session);
  EXPECT_NE(std::string::npos, session.screen()[4].find(" 2 x 16kb")) << "Left was not taken";

  session.sendKeys({"X"});
  EXPECT_EQ(session.waitForExit(), 1);
  EXPECT_EQ(inesImage(), readBytes(directory_ / "GAME.NES"));
}

TEST_F(TerminalKinds, XLeavesTheEditorWhileTheWindowIsTooSmall) {
  TmuxSession session(directory_, thenAfter("e GAME.NES"), {}, 60, 20);
  REQUIRE_TMUX(session);
  ASSERT_TRUE(session.waitForText("Quorvex needs 80x25; the window is 60x20."));
  session.sendKeys({"X"});
  ASSERT_TRUE(session.waitForText("AFTER"));
  const auto lines = session.screen();
  // The run ends as a non-interactive screen does: what fits, the line, the prompt.
  const int noticeRow = rowStartingWith(lines, "Quorvex needs 80x25; the window is 60x20.");
  ASSERT_GE(noticeRow, 0);
  EXPECT_EQ(noticeRow + 1, rowStartingWith(lines, "AFTER"));
  EXPECT_EQ(inesImage(), readBytes(directory_ / "GAME.NES"));
}

TEST_F(TerminalKinds, ALineBeingTypedTakesNoKeyWhileTheWindowIsTooSmall) {
  TmuxSession session(directory_, program("e GAME.NES"));
  REQUIRE_TMUX(session);
  ASSERT_TRUE(session.waitForText("TYPE C TO CHOOSE EMULATOR (SAVE)"));
  session.sendLiteral("C");
  ASSERT_TRUE(session.waitForText("Selection: "));
  session.sendLiteral("ab");
  ASSERT_TRUE(session.waitForText("Selection: ab"));
  session.resize(60, 20);
  ASSERT_TRUE(session.waitForText("Quorvex needs 80x25; the window is 60x20."));
  // X is a letter of the line, not a way out of it: typed unseen it would
  // land in the name; Enter would store a name nobody saw. A paste unseen
  // is dropped the same way.
  session.paste("zz");
  session.sendLiteral("xX");
  session.sendKeys({"Escape", "BSpace", "Enter"});
  std::this_thread::sleep_for(300ms);
  session.resize(80, 25);
  ASSERT_TRUE(session.waitForText("Selection: ab"));
  const std::string selection = " Selection: ab";
  EXPECT_EQ("║" + selection + std::string(78 - selection.size(), ' ') + "║", session.screen()[6]);
  session.sendLiteral("c");
  session.sendKeys({"Enter"});
  ASSERT_TRUE(session.waitForText("Press -> to increase the number or <- to decrease"));
  session.sendKeys({"X"});
  EXPECT_EQ(session.waitForExit(), 1);
  // The name typed in view, and nothing else, is the choice: the slot's
  // length, the three letters and zeros.
  constexpr size_t slotOffset = 76074;  // where the data file keeps the emulator choice
  const auto data = readBytes(directory_ / "Quorvex.dat");
  ASSERT_GE(data.size(), slotOffset + 11);
  const std::vector<unsigned char> slot = {3, 'a', 'b', 'c', 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(slot, std::vector<unsigned char>(data.begin() + slotOffset, data.begin() + slotOffset + 11));
}

TEST_F(TerminalKinds, TheEditorShowsEveryRowAgainAfterAResize) {
  TmuxSession session(directory_, program("e GAME.NES"));
  REQUIRE_TMUX(session);
  expectWholeEditor(session);
  const auto before = session.screen();

  session.resize(100, 30);
  std::this_thread::sleep_for(300ms);
  expectWholeEditor(session);
  auto after = session.screen();
  after.resize(before.size());
  EXPECT_EQ(before, after);

  // Down to a single cell and back: nothing left over, nothing lost.
  session.resize(1, 1);
  ASSERT_TRUE(session.waitForText("Q"));
  session.resize(80, 25);
  expectWholeEditor(session);
  EXPECT_EQ(before, session.screen());

  // The keys still work: PRG 2 -> 1.
  session.sendKeys({"Left"});
  ASSERT_TRUE(session.waitForText(" 1 x 16kb"));
  session.sendKeys({"X"});
  EXPECT_EQ(session.waitForExit(), 1);
}

TEST_F(TerminalKinds, CtrlLDrawsTheWholeScreenAgain) {
  const struct {
    const char* name;
    std::string arguments;
    std::string shown;  // once the screen waits
    std::vector<std::string> reach;
  } screens[] = {
      {"header editor", "e GAME.NES", "Press -> to increase the number or <- to decrease", {}},
      {"disk pager", "i DISK.FDS", "Would you like to view the next page?", {}},
      {"line input", "e GAME.NES", "Selection: half", {"C", "half"}},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.name);
    TmuxSession session(directory_, program(screen.arguments));
    REQUIRE_TMUX(session);
    if (!screen.reach.empty()) {
      ASSERT_TRUE(session.waitForText("TYPE C TO CHOOSE EMULATOR (SAVE)"));
      session.sendLiteral(screen.reach[0]);
      ASSERT_TRUE(session.waitForText("Selection: "));
      session.sendLiteral(screen.reach[1]);
    }
    ASSERT_TRUE(session.waitForText(screen.shown));
    const auto before = session.screen();
    // Another program writes over the screen.
    session.writeToTerminal("\x1b[2J\x1b[5;5Hsomething else wrote here\x1b[H");
    ASSERT_TRUE(session.waitForText("something else wrote here"));
    session.sendKeys({"C-l"});
    ASSERT_TRUE(session.waitForTextGone("something else wrote here"));
    EXPECT_EQ(before, session.screen());
  }
}

TEST_F(TerminalKinds, TerminalTypesGetWhatTheyCanShow) {
  const struct {
    const char* term;  // null: TERM unset
    bool brightColours, colours, drawsScreens;
  } kinds[] = {
      {"xterm-256color", true, true, true},
      {"linux", false, true, true},
      {"vt100", false, false, true},
      {"dumb", false, false, false},
      {"no-such-terminal", false, false, false},
      {nullptr, false, false, false},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.term ? kind.term : "TERM unset");
    std::vector<std::string> environment;
    if (kind.term) environment.push_back(std::string("TERM=") + kind.term);
    const std::string command = kind.term ? program() : "env -u TERM " + program();
    TmuxSession session(directory_, command, environment);
    REQUIRE_TMUX(session);
    EXPECT_EQ(session.waitForExit(), 1);
    const auto lines = session.screen();
    ASSERT_GE(lines.size(), 24u);
    // The same screen in every one, in UTF-8 box characters (the locale's).
    EXPECT_EQ(0, rowStartingWith(lines, "╔══════Quorvex: Rom Header editor (Version 0.6.1)═"));
    EXPECT_EQ("║ USAGE:   Quorvex [switch] [filename]                                         ║", lines[2]);
    EXPECT_EQ(23, rowStartingWith(lines, "╚═"));
    const std::string styled = session.screenWithAttributes();
    // Yellow is 93 with 16 colours, bold 33 with 8; without colours no SGR
    // colour at all, and a transcript no attributes.
    EXPECT_EQ(kind.brightColours, styled.find("\x1b[93m") != std::string::npos);
    EXPECT_EQ(kind.colours && !kind.brightColours, styled.find("\x1b[33m") != std::string::npos);
    EXPECT_EQ(kind.colours, styled.find("\x1b[44m") != std::string::npos);
    EXPECT_EQ(kind.drawsScreens, styled.find("\x1b[1m") != std::string::npos || kind.brightColours);
  }
}

TEST_F(TerminalKinds, TheCLocaleGetsLineDrawingOrAscii) {
  const struct {
    const char* term;
    const char* top;  // row 1 as the terminal holds it
    const char* side;
  } kinds[] = {
      // tmux keeps the line-drawing set's letters: l q k for ┌ ─ ┐, x for │.
      {"xterm-256color", "lqqqqqqQuorvex: Rom Header editor (Version 0.6.1)qqqq", "x USAGE:"},
      {"vt100", "lqqqqqqQuorvex: Rom Header editor (Version 0.6.1)qqqq", "x USAGE:"},
      {"dumb", "+======Quorvex: Rom Header editor (Version 0.6.1)====", "| USAGE:"},
  };
  for (const auto& kind : kinds) {
    SCOPED_TRACE(kind.term);
    TmuxSession session(directory_, program(), {"LC_ALL=C", std::string("TERM=") + kind.term});
    REQUIRE_TMUX(session);
    EXPECT_EQ(session.waitForExit(), 1);
    const auto lines = session.screen();
    ASSERT_GE(lines.size(), 24u);
    EXPECT_EQ(0u, lines[0].rfind(kind.top, 0)) << lines[0];
    EXPECT_EQ(0u, lines[2].rfind(kind.side, 0)) << lines[2];
    const std::string styled = session.screenWithAttributes();
    EXPECT_TRUE(isAscii(styled)) << "a byte above ASCII reached the terminal";
    if (std::string(kind.term) != "dumb") {
      // Drawn in the alternate set: tmux marks it with SO and SI.
      EXPECT_NE(std::string::npos, styled.find("\x0elqqqqqq"));
    }
  }
}

TEST_F(TerminalKinds, EveryEndLeavesThePromptBelowTheFrame) {
  // An interrupt while the editor waits (its cursor on row 6) ends where an
  // orderly end does: below the frame, in the terminal's own colours.
  const struct {
    const char* name;
    int signal;  // 0: X, the orderly end; -1: Ctrl-C typed
  } ends[] = {{"X", 0}, {"Ctrl-C", -1}, {"SIGINT", SIGINT}, {"SIGTERM", SIGTERM}, {"SIGHUP", SIGHUP}};
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    fs::remove(directory_ / "program.pid");
    TmuxSession session(directory_, thenAfter("e GAME.NES"));
    REQUIRE_TMUX(session);
    expectWholeEditor(session);
    if (end.signal == 0) session.sendKeys({"X"});
    if (end.signal == -1) session.sendKeys({"C-c"});
    if (end.signal > 0) {
      const int pid = programPid();
      ASSERT_GT(pid, 0);
      ASSERT_EQ(0, kill(pid, end.signal));
    }
    ASSERT_TRUE(session.waitForText("AFTER"));
    const auto lines = session.screen();
    const int bottom = rowStartingWith(lines, "╚═");
    const int after = rowStartingWith(lines, "AFTER");
    ASSERT_GE(bottom, 0);
    EXPECT_GT(after, bottom);
    EXPECT_EQ("║Press -> to increase the number or <- to decrease                             ║",
              lines[static_cast<size_t>(bottom) - 1]);
  }
}

TEST_F(TerminalKinds, LateAnswersAndHalfSequencesInventNoKeys) {
  TmuxSession session(directory_, program("e GAME.NES"));
  REQUIRE_TMUX(session);
  expectWholeEditor(session);
  const auto before = session.screen();
  // What a terminal answers to queries an earlier program sent, arriving now.
  for (const char* answer : {"\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "\x1b[>41;371;0c", "\x1b[12;40R",
                             "\x1b[?1;2$y", "\x1b]11;rgb:0000/0000/0000\x1b\\", "\x1bP>|xterm(379)\x1b\\"})
    session.sendBytes(answer);
  // Half a sequence that never gets its end: its bytes are keys of their own
  // (Esc, '[', '2'), none of them a command of the editor.
  session.sendBytes("\x1b[2");
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(before, session.screen());
  // The next key is itself: Left, PRG 2 -> 1.
  session.sendKeys({"Left"});
  ASSERT_TRUE(session.waitForText(" 1 x 16kb"));
  auto lines = session.screen();
  lines[4] = before[4];  // the PRG field
  lines[9] = before[9];  // and the total size
  EXPECT_TRUE(before == lines) << "another row changed";
  session.sendKeys({"X"});
  EXPECT_EQ(session.waitForExit(), 1);
  EXPECT_EQ(inesImage(), readBytes(directory_ / "GAME.NES"));
}

TEST_F(TerminalKinds, AFileNameShowsAsTheSystemSpellsIt) {
  const struct {
    const char* locale;
    const char* line;
  } cases[] = {
      {"C.UTF-8", "The file named ゲーム őñ.NES cannot be found"},
      // In the C locale the name's UTF-8 bytes are no characters: a '?' each.
      {"C", "The file named ????????? ????.NES cannot be found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    TmuxSession session(directory_, program("i " + shellQuoted("ゲーム őñ.NES")),
                        {std::string("LC_ALL=") + c.locale});
    REQUIRE_TMUX(session);
    EXPECT_EQ(session.waitForExit(), 1);
    EXPECT_EQ(c.line, session.screen()[0]);
  }
}

}  // namespace
