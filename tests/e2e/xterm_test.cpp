// The usage screen and the editor in a real xterm on a virtual X server
// (Xvfb), read back as a screenshot (ImageMagick's import): the frame is drawn
// in yellow on blue in a UTF-8 locale and in the C locale, and nothing the
// program sent made the terminal answer into the input. Skipped where the
// tools are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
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

bool haveTool(const char* name) {
  return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

struct Rgb {
  int r, g, b;
};
bool isBlue(Rgb p) { return p.b >= 150 && p.r < 60 && p.g < 60; }
bool isYellow(Rgb p) { return p.r >= 180 && p.g >= 180 && p.b < 100; }
bool isRed(Rgb p) { return p.r >= 180 && p.g < 80 && p.b < 80; }

struct Image {
  int width = 0, height = 0;
  std::vector<unsigned char> pixels;  // RGB
  Rgb at(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * width + x) * 3;
    return {pixels[i], pixels[i + 1], pixels[i + 2]};
  }
};

// A binary PPM (P6, maxval 255) as `import` writes it.
bool parsePpm(const std::string& bytes, Image& image) {
  size_t at = 0;
  auto token = [&]() {
    while (at < bytes.size() && (isspace(static_cast<unsigned char>(bytes[at])) || bytes[at] == '#')) {
      if (bytes[at] == '#') at = bytes.find('\n', at);
      else ++at;
    }
    size_t start = at;
    while (at < bytes.size() && !isspace(static_cast<unsigned char>(bytes[at]))) ++at;
    return bytes.substr(start, at - start);
  };
  if (token() != "P6") return false;
  image.width = std::stoi(token());
  image.height = std::stoi(token());
  if (token() != "255") return false;
  ++at;  // the one blank after the header
  const size_t size = static_cast<size_t>(image.width) * image.height * 3;
  if (bytes.size() < at + size) return false;
  image.pixels.assign(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      bytes.begin() + static_cast<std::ptrdiff_t>(at + size));
  return true;
}

// A virtual X server of our own: the display number it chose, or -1.
struct VirtualDisplay {
  pid_t pid = -1;
  int number = -1;

  VirtualDisplay() {
    int channel[2];
    if (pipe(channel) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(channel[0]);
      const std::string fd = std::to_string(channel[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(channel[1]);
    std::string text;
    char c;
    while (read(channel[0], &c, 1) == 1 && c != '\n') text += c;
    close(channel[0]);
    if (!text.empty()) number = std::stoi(text);
  }
  ~VirtualDisplay() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct XtermRun {
  pid_t pid = -1;
  ~XtermRun() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

// The whole display, or an empty image where none could be taken.
Image screenshot(const std::string& displayName) {
  Image shot;
  if (!parsePpm(runCapturing("import -display " + displayName + " -window root -depth 8 ppm:- 2>/dev/null"), shot))
    shot = Image{};
  return shot;
}

// True when a row of the image holds a long run of the screen's blue.
bool showsBlue(const Image& shot) {
  for (int y = 0; y < shot.height; y += 4) {
    int run = 0;
    for (int x = 0; x < shot.width; ++x) {
      run = isBlue(shot.at(x, y)) ? run + 1 : 0;
      if (run > 300) return true;
    }
  }
  return false;
}

// A run in xterm and what came of it: the terminal's answers read from the
// input after the run, the program's exit status and a screenshot.
struct XtermOutcome {
  bool finished = false;
  std::string answers;
  int exitStatus = -1;
  Image shot;
};

// The frame's blue is `frameRows` rows high; checks the yellow lines and
// the light red title of the banner and the blue of its second row.
void expectYellowFrameOnBlue(const Image& shot, int frameRows) {
  int left = shot.width, right = -1, top = shot.height, bottom = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (isBlue(shot.at(x, y))) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  ASSERT_GT(right - left, 300) << "no blue screen";
  const int width = right - left + 1, height = bottom - top + 1;
  const int cellWidth = width / 80, cellHeight = height / frameRows;
  ASSERT_GT(cellWidth, 2);
  ASSERT_GT(cellHeight, 5);
  // The frame's rows: the 24 of the banner, of `frameRows` blue ones.
  const int frameBottom = top + 24 * cellHeight - 1;

  auto columnsWith = [&](int y0, int y1, bool (*colour)(Rgb)) {
    int count = 0;
    for (int x = left; x <= right; ++x) {
      bool found = false;
      for (int y = y0; y < y1 && !found; ++y) found = colour(shot.at(x, y));
      count += found;
    }
    return count;
  };
  auto rowsWith = [&](int x0, int x1, bool (*colour)(Rgb)) {
    int count = 0;
    for (int y = top; y <= frameBottom; ++y) {
      bool found = false;
      for (int x = x0; x < x1 && !found; ++x) found = colour(shot.at(x, y));
      count += found;
    }
    return count;
  };
  const int frameHeight = frameBottom - top + 1;
  // The top line: yellow line drawing left and right of the light red title.
  EXPECT_GT(columnsWith(top, top + cellHeight, isYellow), width * 35 / 100);
  EXPECT_GT(columnsWith(top, top + cellHeight, isRed), width * 20 / 100);
  // The bottom line and both sides, yellow over (nearly) their whole length.
  EXPECT_GT(columnsWith(frameBottom - cellHeight + 1, frameBottom + 1, isYellow), width * 90 / 100);
  EXPECT_GT(rowsWith(left, left + cellWidth, isYellow), frameHeight * 90 / 100);
  EXPECT_GT(rowsWith(right - cellWidth + 1, right + 1, isYellow), frameHeight * 90 / 100);
  // Inside, the blue background: an empty row of both screens (row 2).
  int blue = 0;
  for (int x = left + 2 * cellWidth; x < right - 2 * cellWidth; ++x)
    blue += isBlue(shot.at(x, top + cellHeight + cellHeight / 2));
  EXPECT_EQ(width - 4 * cellWidth - 1, blue) << "row 2 is not all blue";
}

class Xterm : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = makeScratchDirectory();
  }
  void TearDown() override { fs::remove_all(directory_); }

  // Runs the program with `arguments` in an xterm of 80 x `rows` in
  // `locale`; with `terminateAfter` above zero it is sent SIGTERM that long
  // after its screen appeared. Then whatever the terminal sent back is read for half
  // a second, and the screen is taken once xterm has painted it.
  XtermOutcome runInXterm(const char* locale, const std::string& arguments, int rows,
                          std::chrono::milliseconds terminateAfter = 0ms) {
    XtermOutcome outcome;
    for (const char* file : {"input.txt", "done.txt", "status.txt", "program.pid"}) fs::remove(directory_ / file);
    VirtualDisplay display;
    if (display.number < 0) {
      ADD_FAILURE() << "Xvfb did not start";
      return outcome;
    }
    const std::string displayName = ":" + std::to_string(display.number);
    const std::string script = "cd " + shellQuoted(directory_.string()) +
                               " && sh -c 'echo $$ > program.pid; exec \"$0\" \"$@\"' " +
                               shellQuoted(QUORVEX_BINARY) + " " + arguments +
                               "; echo $? > status.txt; stty -icanon -echo min 0 time 5;"
                               " dd bs=1 count=200 2>/dev/null > input.txt; echo done > done.txt";
    const std::string geometry = "80x" + std::to_string(rows) + "+0+0";
    XtermRun xterm;
    xterm.pid = fork();
    if (xterm.pid == 0) {
      setenv("DISPLAY", displayName.c_str(), 1);
      setenv("LANG", locale, 1);
      setenv("LC_ALL", locale, 1);
      unsetenv("COLORTERM");
      execlp("xterm", "xterm", "-hold", "-geometry", geometry.c_str(), "-e", "sh", "-c", script.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    if (terminateAfter > 0ms) {
      int pid = 0;
      for (int attempt = 0; attempt < 500 && pid <= 0; ++attempt) {
        std::ifstream in(directory_ / "program.pid");
        if (!(in >> pid)) std::this_thread::sleep_for(20ms);
      }
      if (pid <= 0) {
        ADD_FAILURE() << "the program did not start in xterm";
        return outcome;
      }
      // The signal goes once the screen is up (its blue is in the window)
      // and a moment more, so that it ends a program waiting for a key.
      const auto deadline = std::chrono::steady_clock::now() + 20s;
      while (!showsBlue(screenshot(displayName)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
      std::this_thread::sleep_for(terminateAfter);
      kill(pid, SIGTERM);
    }
    for (int attempt = 0; attempt < 500 && !outcome.finished; ++attempt) {
      outcome.finished = fs::exists(directory_ / "done.txt");
      if (!outcome.finished) std::this_thread::sleep_for(20ms);
    }
    if (!outcome.finished) return outcome;
    std::ifstream answers(directory_ / "input.txt", std::ios::binary);
    outcome.answers.assign(std::istreambuf_iterator<char>(answers), std::istreambuf_iterator<char>());
    std::ifstream(directory_ / "status.txt") >> outcome.exitStatus;
    std::this_thread::sleep_for(300ms);  // xterm paints what it got
    outcome.shot = screenshot(displayName);
    return outcome;
  }

  fs::path directory_;
};

#define REQUIRE_XTERM_TOOLS()                       \
  for (const char* tool : {"xterm", "Xvfb", "import"}) \
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed"

TEST_F(Xterm, TheUsageScreenIsFramedInYellowOnBlueAndNothingAnswersIntoTheInput) {
  REQUIRE_XTERM_TOOLS();
  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(std::string("LANG=") + locale);
    const XtermOutcome outcome = runInXterm(locale, "", 25);
    ASSERT_TRUE(outcome.finished) << "the run in xterm did not finish";
    EXPECT_EQ(1, outcome.exitStatus);
    EXPECT_EQ("", outcome.answers) << "the terminal answered into the input";
    ASSERT_GT(outcome.shot.width, 0) << "no screenshot";
    // The usage screen ends with row 25 cleared: 24 blue rows.
    expectYellowFrameOnBlue(outcome.shot, 24);
  }
}

// The editor (raw mode, a hidden cursor, a highlighted field) in a locale
// that is not UTF-8, ended by SIGTERM: the frame stays, and nothing it sent
// made xterm answer, neither into the editor nor into the shell after it.
TEST_F(Xterm, TheEditorEndedBySigtermInTheCLocaleLeavesItsFrameAndNoAnswer) {
  REQUIRE_XTERM_TOOLS();
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0};
  image.resize(16 + 2 * 16384 + 8192, 0);
  std::ofstream(directory_ / "GAME.NES", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  // 27 rows: the editor leaves its 25 rows and the line below them in view.
  const XtermOutcome outcome = runInXterm("C", "e GAME.NES", 27, 500ms);
  ASSERT_TRUE(outcome.finished) << "the run in xterm did not finish";
  EXPECT_EQ(128 + SIGTERM, outcome.exitStatus);
  EXPECT_EQ("", outcome.answers) << "the terminal answered into the input";
  ASSERT_GT(outcome.shot.width, 0) << "no screenshot";
  // The editor's screen keeps row 25 blue: 25 blue rows.
  expectYellowFrameOnBlue(outcome.shot, 25);
}

// A paste in xterm (its Shift-Insert, from the cut buffer) arrives between
// the bracketed paste markers: in the name input it is text, its line break
// dropped; in the field loop none of it is a key. Keys go in through the X
// server's test extension (xdotool).
TEST_F(Xterm, APasteIsTextInTheNameInputAndNoKeyInTheFieldLoop) {
  REQUIRE_XTERM_TOOLS();
  for (const char* tool : {"xdotool", "xprop"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";
  std::vector<unsigned char> image = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
  image.resize(16 + 16384 + 8192, 0);
  image.resize(image.size() + 128, ' ');
  std::ofstream(directory_ / "GAME.NES", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
  VirtualDisplay display;
  ASSERT_GE(display.number, 0) << "Xvfb did not start";
  const std::string displayName = ":" + std::to_string(display.number);
  const std::string script = "cd " + shellQuoted(directory_.string()) + " && " + shellQuoted(QUORVEX_BINARY) +
                             " e GAME.NES; echo $? > status.txt";
  XtermRun xterm;
  xterm.pid = fork();
  if (xterm.pid == 0) {
    setenv("DISPLAY", displayName.c_str(), 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    unsetenv("COLORTERM");
    execlp("xterm", "xterm", "-hold", "-geometry", "80x25+0+0", "-e", "sh", "-c", script.c_str(),
           static_cast<char*>(nullptr));
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!showsBlue(screenshot(displayName)) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(showsBlue(screenshot(displayName))) << "the editor did not appear";
  std::this_thread::sleep_for(300ms);
  const std::string x = "DISPLAY=" + displayName + " ";
  // The pointer over xterm gives it the keyboard (there is no window manager).
  auto run = [&x](const std::string& command) { return std::system((x + command).c_str()); };
  ASSERT_EQ(0, run("xdotool mousemove 20 20"));
  auto pasteText = [&](const std::string& text) {
    ASSERT_EQ(0, run("xprop -root -format CUT_BUFFER0 8s -set CUT_BUFFER0 " + shellQuoted(text)));
    ASSERT_EQ(0, run("xdotool key shift+Insert"));
    std::this_thread::sleep_for(300ms);
  };
  pasteText("xwX");  // outside a line: no key, so no exit and no save
  EXPECT_FALSE(fs::exists(directory_ / "status.txt"));
  ASSERT_EQ(0, run("xdotool key Down Down Insert"));
  std::this_thread::sleep_for(200ms);
  pasteText("My Game\nwin");
  EXPECT_FALSE(fs::exists(directory_ / "status.txt"));
  ASSERT_EQ(0, run("xdotool key Return W"));
  for (int attempt = 0; attempt < 250 && !fs::exists(directory_ / "status.txt"); ++attempt)
    std::this_thread::sleep_for(20ms);
  int status = -1;
  std::ifstream(directory_ / "status.txt") >> status;
  EXPECT_EQ(1, status);
  std::ifstream saved(directory_ / "GAME.NES", std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(saved), std::istreambuf_iterator<char>()};
  ASSERT_EQ(image.size(), bytes.size());
  EXPECT_EQ("My Gamewin" + std::string(40, ' '), bytes.substr(bytes.size() - 128, 50));
}

}  // namespace
