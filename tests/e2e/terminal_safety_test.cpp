// Terminal safety in a real terminal: a run ended by SIGINT (sent, or
// Ctrl-C typed), SIGTERM or SIGHUP while it waits for a key leaves the
// terminal as it found it (the same stty settings, cursor visible,
// attributes reset), and exits with 128 + the signal's number.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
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
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
  image.resize(16 + 16384 + 8192, 0);
  image.resize(image.size() + 128, ' ');
  return image;
}

// True when `text` holds nothing but SGR sequences that switch attributes
// off or back to the default colours.
bool onlyResets(const std::string& text) {
  static const std::vector<std::string> resets = {"", "0", "22", "23", "24", "25", "27", "28", "29", "39", "49"};
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "\x1b[") != 0) return false;
    size_t end = text.find('m', i);
    if (end == std::string::npos) return false;
    std::string parameters = text.substr(i + 2, end - i - 2) + ";";
    for (size_t start = 0, semicolon; (semicolon = parameters.find(';', start)) != std::string::npos;
         start = semicolon + 1) {
      if (std::find(resets.begin(), resets.end(), parameters.substr(start, semicolon - start)) == resets.end())
        return false;
    }
    i = end + 1;
  }
  return true;
}

class TerminalSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
    writeBytes(directory_ / "DISK.FDS", diskOfTwentyBlocks());
    writeBytes(directory_ / "GAME.NES", inesImage());
  }
  void TearDown() override { fs::remove_all(directory_); }

  // The emulator choice of the data file: the slot at 76074, a length and up to ten characters.
  void chooseEmulator(const std::string& name) {
    std::fstream data(directory_ / "Quorvex.dat", std::ios::in | std::ios::out | std::ios::binary);
    data.seekp(76074);
    data.put(static_cast<char>(name.size()));
    data.write(name.data(), static_cast<std::streamsize>(name.size()));
  }

  void expectTerminalAsBefore(TmuxSession& session) {
    std::string before = waitForFile("stty.before"), after = waitForFile("stty.after");
    ASSERT_FALSE(before.empty());
    EXPECT_EQ(after, before);
    EXPECT_TRUE(session.waitForText("AFTER"));
    EXPECT_EQ(session.paneFormat("#{cursor_flag}"), "1") << "the cursor is visible again";
  }

  // The pane's shell records the terminal settings before and after the
  // run and the run's exit status; it survives the signals itself (a
  // handler, unlike an ignored signal, is not inherited), and the program
  // writes its own process number before it starts.
  std::string wrapped(const std::string& arguments) const {
    return "trap : INT TERM HUP; stty -g > stty.before; "
           "sh -c 'echo $$ > program.pid; exec " + shellQuoted(QUORVEX_BINARY) + " " + arguments + "'; "
           "echo $? > program.status; stty -g > stty.after; printf 'AFTER\\n'";
  }

  int programPid() const {
    auto deadline = std::chrono::steady_clock::now() + 10s;
    while (std::chrono::steady_clock::now() < deadline) {
      std::string text = readText(directory_ / "program.pid");
      if (!text.empty() && text.back() == '\n') return std::stoi(text);
      std::this_thread::sleep_for(20ms);
    }
    return -1;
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

  fs::path directory_;
};

struct WaitingScreen {
  const char* name;
  std::string arguments;
  std::string waitText;  // shown once the program waits for a key or a line
  std::function<void(TmuxSession&)> reach = nullptr;  // keys that bring it there
};

TEST_F(TerminalSafety, SignalsWhileWaitingForAKeyRestoreTheTerminal) {
  const std::vector<WaitingScreen> screens = {
      {"disk pager", "i DISK.FDS", "Would you like to view the next page?"},
      {"header editor", "e GAME.NES", "Press -> to increase the number or <- to decrease"},
      {"emulator choice, a line input", "e GAME.NES", "Otherwise press enter to clear the current emulator",
       [](TmuxSession& session) {
         ASSERT_TRUE(session.waitForText("TYPE C TO CHOOSE EMULATOR (SAVE)"));
         session.sendLiteral("C");
         ASSERT_TRUE(session.waitForText("Selection: "));
         session.sendLiteral("half a na");  // a line being typed
         ASSERT_TRUE(session.waitForText("half a na"));
       }},
  };
  for (const auto& screen : screens) {
    // Ctrl-C typed stays a signal in raw mode, as Ctrl-Break was.
    for (int signalNumber : {SIGINT, SIGTERM, SIGHUP, 0}) {
      SCOPED_TRACE(std::string(screen.name) + (signalNumber ? ", signal " + std::to_string(signalNumber) : ", Ctrl-C typed"));
      for (const char* file : {"program.pid", "program.status", "stty.before", "stty.after"})
        fs::remove(directory_ / file);
      TmuxSession session(directory_, wrapped(screen.arguments));
      if (!session.available()) GTEST_SKIP() << "tmux is not installed";
      if (screen.reach) screen.reach(session);
      ASSERT_TRUE(session.waitForText(screen.waitText));
      // The program is in raw mode now: the settings differ from the shell's.
      int pid = programPid();
      ASSERT_GT(pid, 0);
      if (signalNumber == 0) {
        session.sendKeys({"C-c"});
      } else {
        ASSERT_EQ(kill(pid, signalNumber), 0);
      }

      EXPECT_EQ(waitForFile("program.status"), std::to_string(128 + (signalNumber ? signalNumber : SIGINT)));
      expectTerminalAsBefore(session);
      // What the shell writes after the run is in the terminal's own colours:
      // before it, capture-pane may only switch attributes back off.
      std::string styled = session.screenWithAttributes();
      size_t at = styled.find("AFTER");
      ASSERT_NE(at, std::string::npos);
      size_t lineStart = styled.rfind('\n', at);
      lineStart = lineStart == std::string::npos ? 0 : lineStart + 1;
      EXPECT_TRUE(onlyResets(styled.substr(lineStart, at - lineStart)))
          << "attributes are left over: " << styled.substr(lineStart, at + 5 - lineStart);
    }
  }
}

// An emulator that crashes or is killed: the editor comes back on a
// terminal in the editor's own mode, and the emulator itself ran with the
// terminal in the shell's mode.
TEST_F(TerminalSafety, EditorComesBackAfterTheEmulatorCrashesOrIsKilled) {
  struct EmulatorEnd {
    const char* name;
    std::string script;  // after recording the terminal's settings
    bool killedByTest;
  };
  const std::vector<EmulatorEnd> ends = {
      {"it crashes with SIGSEGV", "kill -SEGV $$\n", false},
      {"it is killed with SIGKILL", "echo $$ > emulator.pid; exec sleep 30\n", true},
      {"it is stopped with SIGTERM", "echo $$ > emulator.pid; exec sleep 30\n", true},
  };
  chooseEmulator("fakeemu");
  for (const auto& end : ends) {
    SCOPED_TRACE(end.name);
    for (const char* file : {"program.pid", "program.status", "stty.before", "stty.after", "emulator.pid",
                             "emulator.stty"})
      fs::remove(directory_ / file);
    fs::create_directories(directory_ / "drive" / "EMU");
    fs::path emulator = directory_ / "drive" / "EMU" / "fakeemu";
    std::ofstream(emulator, std::ios::trunc)
        << "#!/bin/sh\ncd " << shellQuoted(directory_.string()) << "\nstty -g > emulator.stty\n" << end.script;
    fs::permissions(emulator, fs::perms::owner_all, fs::perm_options::add);

    // The search for the emulator covers only this test's drive: another
    // test's emulator elsewhere must never be the one found.
    TmuxSession session(directory_, wrapped("e GAME.NES"),
                        {"QUORVEX_DRIVE_C=" + (directory_ / "drive").string()});
    if (!session.available()) GTEST_SKIP() << "tmux is not installed";
    ASSERT_TRUE(session.waitForText("TYPE N TO LAUNCH EMULATOR (SAVE)"));
    session.sendLiteral("N");
    std::string emulatorMode = waitForFile("emulator.stty");
    if (end.killedByTest) {
      int pid = std::stoi(waitForFile("emulator.pid"));
      ASSERT_EQ(kill(pid, std::string(end.name).find("SIGKILL") != std::string::npos ? SIGKILL : SIGTERM), 0);
    }
    ASSERT_TRUE(session.waitForText("TYPE N TO LAUNCH EMULATOR (SAVE)"));
    ASSERT_TRUE(session.waitForText("Press -> to increase the number or <- to decrease"));
    session.sendLiteral("X");
    EXPECT_EQ(waitForFile("program.status"), "1");
    EXPECT_EQ(emulatorMode, waitForFile("stty.before")) << "the emulator got the shell's terminal mode";
    expectTerminalAsBefore(session);
  }
}
}  // namespace
