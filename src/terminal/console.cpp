#include "terminal/console.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <optional>

#include "system/clock.h"
#include "system/descriptor_output.h"
#include "system/process.h"
#include "system/run_end.h"
#include "terminal/key_input.h"
#include "terminal/system_text.h"
#include "terminal/terminal.h"
#include "terminal/terminal_capabilities.h"
#include "terminal/terminal_renderer.h"
#include "terminal/text_fields.h"
#include "terminal/transcript.h"
#include "terminal/typed_characters.h"

namespace {

constexpr int64_t presentInterval = 1'000'000'000 / 30;

int64_t monotonicNanos() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

void writeToTerminal(const std::string& bytes) { writeToDescriptor(STDOUT_FILENO, bytes); }

// While the window is too small, only X and Esc reach the screen: a user who
// cannot see it can still leave it, and nothing else is done unseen. A line
// being typed takes no key at all: there X is a letter of the line, and Esc
// does nothing.
bool reachesHiddenScreen(Key key, bool forLine) {
  return !forLine && (key.is('X') || key.is('x') || key.is(27));
}

// The console of the run: the screen model, where it goes (the terminal, the
// transcript, or a stand-in), and the keys. start() takes the terminal and
// finish() gives it back; a new Console is one as a fresh process has it.
class Console {
 public:
  void useStandIn(ConsoleStandIn* standIn) { standIn_ = standIn; }

  void start() {
    // File names are decoded, and the screen drawn, by the locale's character set.
    setlocale(LC_CTYPE, "");
    if (standIn_) {
      output_ = Output::none;
      keys_ = KeyInput::ofBytes(standIn_->keyBytes());
      return;
    }
    startTerminal();
    // Raw from the start, before any pause (the editor's fade): what is typed
    // meanwhile is kept for the screen's keys and never echoed.
    enterRawMode();
    // A reader that goes away (a pipe into head) must not kill the run before
    // it has restored the terminal; the writes just fail.
    signal(SIGPIPE, SIG_IGN);
    const bool utf8 = localeIsUtf8();
    if (!outputIsTerminal()) {
      output_ = Output::transcript;  // in UTF-8 whatever the locale, as scripts expect
    } else if (const TerminfoEntry& entry = terminalEntry(); drawsScreens(entry)) {
      output_ = Output::terminal;
      capabilities_ = capabilitiesOf(entry, std::getenv("COLORTERM"), utf8);
      startRenderer();
    } else {
      // A terminal that cannot place the cursor (dumb, unknown, TERM unset)
      // gets the transcript in characters it can show.
      output_ = Output::transcript;
      transcriptGlyphs_ = utf8 ? utf8Glyphs() : localeGlyphs("", "", "", "");
    }
  }

  // The last frame and the terminal restore, or the transcript, or the
  // screen handed to the stand-in; once.
  void finish(int exitCode) {
    if (finished_) return;
    if (output_ == Output::terminal) {
      present();
      finished_ = true;
      setStopBytes("");
      writeToTerminal(renderer_->finish(model_));
      restoreTerminalMode();
    } else if (output_ == Output::transcript) {
      finished_ = true;
      restoreTerminalMode();
      writeToTerminal(transcriptOf(model_, transcriptGlyphs_));
    }
    finished_ = true;
    if (standIn_) standIn_->runEnded(model_, exitCode);
  }

  ScreenModel& model() { return model_; }

  void afterChange() {
    checkForSignal();
    if (output_ == Output::terminal) presentIfDue();
  }

  void present() {
    if (output_ != Output::terminal || finished_) return;
    followWindowSize();
    if (model_.changeCount() != presentedChanges_) {
      renderer_->render(model_, pending_);
      presentedChanges_ = model_.changeCount();
    }
    if (!pending_.empty()) {
      writeToTerminal(pending_);
      pending_.clear();
    }
    lastPresentNanos_ = monotonicNanos();
  }

  void presentIfDue() {
    if (output_ != Output::terminal) return;
    if (monotonicNanos() - lastPresentNanos_ >= presentInterval) present();
  }

  bool frameDue() const {
    return output_ == Output::terminal && !finished_ && monotonicNanos() - lastPresentNanos_ >= presentInterval;
  }

  // Before a child program: the screen shown, and the terminal as the
  // child expects it.
  void handOverToChild() {
    present();
    if (output_ == Output::terminal && !finished_) writeToTerminal(TerminalRenderer::handOverToChild());
    suspendTerminalForChild();
  }

  void redrawWhole() {
    if (output_ != Output::terminal || finished_) return;
    startRenderer();
    present();
  }

  void wait(int milliseconds) {
    present();
    if (!standIn_) sleepMilliseconds(milliseconds);  // a stand-in's waits take no time
    checkForSignal();
  }

  std::optional<Key> readKey() {
    for (;;) {
      const std::optional<InputEvent> next = nextInput(false);
      if (!next) return std::nullopt;
      const InputEvent& event = *next;
      const bool pairedLineFeed = swallowLineFeed_ && event.key.is('\n');
      swallowLineFeed_ = false;
      // A paste is text: where no line is typed, none of it is a key.
      if (event.kind == InputEvent::Kind::paste || pairedLineFeed) continue;
      return event.key;
    }
  }

  std::optional<std::string> readLine(size_t maxLength) {
    return readLineKeeping(maxLength, [](uint8_t byte) { return int{byte}; });
  }

  std::optional<std::string> readCodePage437Line(size_t maxLength, const std::function<void()>& onRefused) {
    TypedCharacterDecoder decoder;
    return readLineKeeping(maxLength, [&](uint8_t byte) {
      const int kept = decoder.take(byte);
      if (kept == TypedCharacterDecoder::refused && onRefused) {
        const int column = model_.cursorColumn(), row = model_.cursorRow();
        const uint8_t attribute = model_.attribute();
        onRefused();
        model_.moveCursor(column, row);
        model_.setAttribute(attribute);
        afterChange();
      }
      return kept;
    });
  }

 private:
  enum class Output { none, terminal, transcript };

  // The line input of readLine and readCodePage437Line. `keep` turns each
  // character byte typed into the byte the line keeps, or a negative value
  // for none (the character goes on, or is refused). None at the end of input.
  template <typename Keep>
  std::optional<std::string> readLineKeeping(size_t maxLength, Keep keep) {
    std::string line;
    for (;;) {
      const std::optional<InputEvent> next = nextInput(true);
      if (!next) return std::nullopt;
      const InputEvent& event = *next;
      const Key key = event.key;
      if (event.kind == InputEvent::Kind::paste) {
        swallowLineFeed_ = false;
        typePaste(event.text, maxLength, line);
        continue;
      }
      if (swallowLineFeed_) {
        swallowLineFeed_ = false;
        if (key.is('\n')) continue;
      }
      if (!key.hasCharacter()) continue;  // an arrow or a function key: nothing in a line
      if (key.is('\r') || key.is('\n')) {
        swallowLineFeed_ = key.is('\r');
        return line;
      }
      if (key.is('\b')) {
        if (!line.empty()) {
          line.pop_back();
          model_.write("\b \b");
        }
        continue;
      }
      if (key.code < 0x20 || line.size() >= maxLength) continue;
      const int kept = keep(key.code);
      if (kept < 0) continue;
      line.push_back(static_cast<char>(kept));
      model_.writeGlyph(static_cast<uint8_t>(kept));
    }
  }


  void startRenderer() {
    int columns = 80, rows = 25;
    terminalSize(columns, rows);
    renderer_.emplace(capabilities_, columns, rows);
    pending_ += renderer_->sendStart();
    setStopBytes(renderer_->stopBytes());
    presentedChanges_ = ~0ull;
    sizeNoticeShown_ = false;
  }

  // A new size of the window, or Ctrl-L: everything is drawn again.
  void followWindowSize() {
    if (windowSizeChanged() && output_ == Output::terminal && !finished_) startRenderer();
  }

  bool windowTooSmall() const { return output_ == Output::terminal && !renderer_->fits(); }

  // Before a wait for a key: the screen, or where the window is too small
  // for it, the one line that says so.
  void presentForKey() {
    followWindowSize();
    if (!windowTooSmall()) {
      present();
      return;
    }
    if (!sizeNoticeShown_) {
      pending_ += renderer_->sizeNotice();
      sizeNoticeShown_ = true;
      presentedChanges_ = ~0ull;  // the next frame draws the screen whole
    }
    writeToTerminal(pending_);
    pending_.clear();
  }

  // The next key or paste for the screen; a paste only while the window
  // shows the screen. None at the end of input.
  std::optional<InputEvent> nextInput(bool forLine) {
    for (;;) {
      presentForKey();
      InputEvent event = keys_.next();
      switch (event.kind) {
        case InputEvent::Kind::redraw:
          if (output_ == Output::terminal && !finished_) startRenderer();
          continue;
        case InputEvent::Kind::signal:
          checkForSignal();
          return std::nullopt;  // a signal that was already being acted on
        case InputEvent::Kind::endOfInput:
          return std::nullopt;
        case InputEvent::Kind::paste:
          if (windowTooSmall()) continue;
          return event;
        case InputEvent::Kind::key:
          break;
      }
      if (windowTooSmall() && !reachesHiddenScreen(event.key, forLine)) continue;
      return event;
    }
  }

  // A paste into a line: its characters up to the line's limit, echoed;
  // line breaks and other control characters are dropped, so no part of
  // it ends the line.
  void typePaste(std::string_view text, size_t maxLength, std::string& line) {
    for (char c : text) {
      const auto byte = static_cast<uint8_t>(c);
      if (byte < 0x20 || byte == 0x7F) continue;
      if (line.size() >= maxLength) break;
      line.push_back(c);
      model_.write(std::string_view(&c, 1));
    }
  }

  ScreenModel model_;
  Output output_ = Output::none;
  ConsoleStandIn* standIn_ = nullptr;
  std::optional<TerminalRenderer> renderer_;
  TerminalCapabilities capabilities_;
  GlyphSet transcriptGlyphs_ = utf8Glyphs();
  KeyInput keys_;
  bool sizeNoticeShown_ = false;  // the terminal shows the size notice, not the screen
  std::string pending_;           // terminal bytes not yet written
  uint64_t presentedChanges_ = ~0ull;
  int64_t lastPresentNanos_ = 0;
  bool finished_ = false;
  bool swallowLineFeed_ = false;  // a CR ended the last line: a following LF is its pair
};

Console theConsole;

void endConsole(int exitCode) { theConsole.finish(exitCode); }

ChildScreenSteps childScreenSteps() {
  ChildScreenSteps steps;
  steps.beforeChild = [] { theConsole.handOverToChild(); };
  steps.afterChild = [] {
    resumeTerminalAfterChild();
    redrawWholeScreen();
  };
  steps.showOutput = [](std::string_view text) {
    writeProgramOutput(text);
    presentScreen();
  };
  steps.showLine = [](std::string_view line) { writeLine(line); };
  return steps;
}
}  // namespace

void useConsoleStandIn(ConsoleStandIn* standIn) { theConsole.useStandIn(standIn); }

void initConsole() {
  atRunEnd(endConsole);
  setChildScreenSteps(childScreenSteps());
  theConsole.start();
}

ScreenModel& screen() { return theConsole.model(); }

void setTextColor(int color) { screen().setForeground(color); }
void setTextBackground(int color) { screen().setBackground(color); }
void restoreStartupAttribute() { screen().setAttribute(startupAttribute); }

void clearScreen() {
  screen().clearScreen();
  theConsole.afterChange();
}

void clearToEndOfLine() {
  screen().clearToEndOfLine();
  theConsole.afterChange();
}

void moveCursor(int column, int row) { screen().moveCursor(column, row); }

void writeText(std::string_view text) {
  screen().write(text);
  theConsole.afterChange();
}

void writeFileName(std::string_view name) {
  writeSystemText(screen(), name);
  theConsole.afterChange();
}

void writeFileName(std::string_view name, int columns) {
  writeSystemText(screen(), name, columns);
  theConsole.afterChange();
}

void writeProgramOutput(std::string_view output) {
  writeProgramOutput(screen(), output);
  theConsole.afterChange();
}

void writeRightAligned(std::string_view text, int width) {
  writeText(rightAligned(text, width < 0 ? 0 : static_cast<size_t>(width)));
}

void writeNumber(int64_t value, int width) { writeRightAligned(std::to_string(value), width); }

void endLine() {
  screen().endLine();
  theConsole.afterChange();
}

void writeLine(std::string_view text) {
  screen().write(text);
  endLine();
}

std::optional<Key> readKey() { return theConsole.readKey(); }
std::optional<std::string> readLine(size_t maxLength) { return theConsole.readLine(maxLength); }
std::optional<std::string> readCodePage437Line(size_t maxLength, const std::function<void()>& onRefused) {
  return theConsole.readCodePage437Line(maxLength, onRefused);
}
void waitMilliseconds(int milliseconds) { theConsole.wait(milliseconds); }

void setTextMode() {
  screen().setTextMode();
  theConsole.afterChange();
}

void setCursorShape(int startLine, int endLine, bool off) {
  screen().setCursorShape(CursorShape{startLine, endLine, off});
  theConsole.afterChange();
}

ColorRegister readColorRegister(int index) { return screen().colorRegister(index); }
void writeColorRegister(int index, ColorRegister value) { screen().setColorRegister(index, value); }

void presentScreen() { theConsole.present(); }
bool frameDue() { return theConsole.frameDue(); }
void redrawWholeScreen() { theConsole.redrawWhole(); }

#ifdef QUORVEX_IN_PROCESS_RUNS
void resetConsoleForInProcessRun() { theConsole = Console(); }
#endif
