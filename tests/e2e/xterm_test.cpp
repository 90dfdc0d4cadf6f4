// The usage screen in a real xterm on a virtual X server (Xvfb), read back
// as a screenshot (ImageMagick's import): the frame is drawn in yellow on
// blue in a UTF-8 locale and in the C locale, and nothing the program sent
// made the terminal answer into the input. Skipped where the tools are missing.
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

std::string readAll(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[65536];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  pclose(pipe);
  return out;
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

class Xterm : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "quorvex-e2e-XXXXXX").string();
    directory_ = mkdtemp(pattern.data());
    fs::copy_file(QUORVEX_DATA_FILE, directory_ / "Quorvex.dat");
  }
  void TearDown() override { fs::remove_all(directory_); }
  fs::path directory_;
};

TEST_F(Xterm, TheUsageScreenIsFramedInYellowOnBlueAndNothingAnswersIntoTheInput) {
  for (const char* tool : {"xterm", "Xvfb", "import"})
    if (!haveTool(tool)) GTEST_SKIP() << tool << " is not installed";

  for (const char* locale : {"C", "C.UTF-8"}) {
    SCOPED_TRACE(std::string("LANG=") + locale);
    for (const char* file : {"input.txt", "done.txt"}) fs::remove(directory_ / file);
    VirtualDisplay display;
    ASSERT_GE(display.number, 0) << "Xvfb did not start";
    const std::string displayName = ":" + std::to_string(display.number);

    // After the run, whatever the terminal sent back is read for half a second.
    const std::string script = "cd " + shellQuoted(directory_.string()) + " && " + shellQuoted(QUORVEX_BINARY) +
                               "; stty -icanon -echo min 0 time 5; dd bs=1 count=200 2>/dev/null > input.txt;"
                               " echo done > done.txt";
    XtermRun xterm;
    xterm.pid = fork();
    if (xterm.pid == 0) {
      setenv("DISPLAY", displayName.c_str(), 1);
      setenv("LANG", locale, 1);
      setenv("LC_ALL", locale, 1);
      unsetenv("COLORTERM");
      execlp("xterm", "xterm", "-hold", "-geometry", "80x25+0+0", "-e", "sh", "-c", script.c_str(),
             static_cast<char*>(nullptr));
      _exit(127);
    }
    bool done = false;
    for (int attempt = 0; attempt < 500 && !done; ++attempt) {
      done = fs::exists(directory_ / "done.txt");
      if (!done) std::this_thread::sleep_for(20ms);
    }
    ASSERT_TRUE(done) << "the run in xterm did not finish";
    EXPECT_EQ(0u, fs::file_size(directory_ / "input.txt")) << "the terminal answered into the input";
    std::this_thread::sleep_for(300ms);  // xterm paints what it got

    Image shot;
    ASSERT_TRUE(parsePpm(readAll("import -display " + displayName + " -window root -depth 8 ppm:- 2>/dev/null"), shot));

    // The screen's blue: its bounding box is the banner's 24 rows.
    int left = shot.width, right = -1, top = shot.height, bottom = -1;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if (isBlue(shot.at(x, y))) {
          left = std::min(left, x), right = std::max(right, x);
          top = std::min(top, y), bottom = std::max(bottom, y);
        }
    ASSERT_GT(right - left, 300) << "no blue screen";
    const int width = right - left + 1, height = bottom - top + 1;
    const int cellWidth = width / 80, cellHeight = height / 24;
    ASSERT_GT(cellWidth, 2);
    ASSERT_GT(cellHeight, 5);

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
      for (int y = top; y <= bottom; ++y) {
        bool found = false;
        for (int x = x0; x < x1 && !found; ++x) found = colour(shot.at(x, y));
        count += found;
      }
      return count;
    };
    // The top line: yellow line drawing left and right of the light red title.
    EXPECT_GT(columnsWith(top, top + cellHeight, isYellow), width * 35 / 100);
    EXPECT_GT(columnsWith(top, top + cellHeight, isRed), width * 20 / 100);
    // The bottom line and both sides, yellow over (nearly) their whole length.
    EXPECT_GT(columnsWith(bottom - cellHeight + 1, bottom + 1, isYellow), width * 90 / 100);
    EXPECT_GT(rowsWith(left, left + cellWidth, isYellow), height * 90 / 100);
    EXPECT_GT(rowsWith(right - cellWidth + 1, right + 1, isYellow), height * 90 / 100);
    // Inside, the blue background: an empty row of the usage screen (row 2).
    int blue = 0;
    for (int x = left + 2 * cellWidth; x < right - 2 * cellWidth; ++x) blue += isBlue(shot.at(x, top + cellHeight + cellHeight / 2));
    EXPECT_EQ(width - 4 * cellWidth - 1, blue) << "row 2 is not all blue";
  }
}

}  // namespace
