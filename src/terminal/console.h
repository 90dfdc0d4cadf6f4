// The console operations every screen uses, over the one screen model of the
// run. Output reaches the terminal when the program waits for a key or a
// time, at the end of the run, and at most about 30 times a second in long
// loops; piped output gets the transcript at the end instead.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "terminal/key.h"
#include "terminal/screen_model.h"

// Called once at start-up: picks the terminal or the transcript renderer (or
// the stand-in) and registers the console's last frame (or transcript) with
// the run end.
void initConsole();

// What takes the terminal's place in a run driven from inside the process
// (the tests' harness, the fuzz targets): it gives the keys, waits take no
// time, nothing is drawn, and it gets the screen when the run ends. The
// program itself never sets one.
class ConsoleStandIn {
 public:
  virtual ~ConsoleStandIn() = default;
  // All the key bytes of the run; their end is the end of input.
  virtual std::string keyBytes() = 0;
  // The run ends with `exitCode` and shows `screen`.
  virtual void runEnded(const ScreenModel& screen, int exitCode) = 0;
};
// Before initConsole: the run's console uses `standIn`, which must outlive it.
void useConsoleStandIn(ConsoleStandIn* standIn);
// The screen model of the run.
ScreenModel& screen();

void setTextColor(int color);       // 16 or more: low four bits, blinking
void setTextBackground(int color);  // low three bits
void restoreStartupAttribute();
void clearScreen();
void clearToEndOfLine();
void moveCursor(int column, int row);
void writeText(std::string_view text);
// A file name, or another text the system spells rather than the program:
// it reaches the terminal as the system spells it (in UTF-8 where the locale
// is UTF-8), not as code page 437 bytes. In the model each of its
// characters is the code page 437 byte that shows it, or the stand-in '?'
// with the character beside it (screen_model.h).
void writeFileName(std::string_view name);
// In a field of `columns` columns: cut after the last character that fits
// whole, or padded with blanks.
void writeFileName(std::string_view name, int columns);
// A child program's output (writeProgramOutput in system_text.h): text in the
// locale's encoding with its line controls.
void writeProgramOutput(std::string_view output);
// Right-aligned in a field of `width` columns; a wider text is written whole.
void writeRightAligned(std::string_view text, int width);
void writeNumber(int64_t value, int width = 0);
void endLine();
void writeLine(std::string_view text);

// One key without echo; none at the end of input (the caller ends the run,
// RunEnd::atEndOfInput).
// While either waits, Ctrl-L and a change of the window's size draw the whole
// screen again (neither is a key), and a window smaller than 80 x 25 shows
// one line saying so instead of the screen, with X and Esc the only keys
// that reach the screen until the window is large enough.
std::optional<Key> readKey();
// One line with echo, at most `maxLength` characters kept. Ctrl-L and a new
// window size draw the screen again as in readKey; while the window is too
// small no key reaches the line, X and Esc included. None at the end of
// input.
std::optional<std::string> readLine(size_t maxLength);
// The same for a text of the program's own (a title): what is typed is
// decoded by the locale's character set and kept as code page 437 bytes,
// one per character, echoed as such. A character code page 437 lacks is
// left out and `onRefused` is called, so the caller can say so; the cursor
// and the colours of the echo are put back after it.
std::optional<std::string> readCodePage437Line(size_t maxLength, const std::function<void()>& onRefused);

void waitMilliseconds(int milliseconds);
void setTextMode();
void setCursorShape(int startLine, int endLine, bool off);
ColorRegister readColorRegister(int index);
void writeColorRegister(int index, ColorRegister value);

// Sends what changed to the terminal now.
void presentScreen();
// True when the terminal shows frames and the last one is older than about
// 1/30 s. A loop that rewrites a counter many thousand times a second need
// only write it then, and once at its end: a terminal shows at most one frame
// per 1/30 s, and the transcript and the test mode show the final screen only.
bool frameDue();

// After a child program drew on the terminal: forget what it shows and draw
// the whole screen again.
void redrawWholeScreen();

#ifdef QUORVEX_IN_PROCESS_RUNS
// Puts the console back as a fresh process has it (a new console object),
// before the next in-process run of a fuzz target.
void resetConsoleForInProcessRun();
#endif
