// Turns the screen model into terminal output. The renderer remembers what it
// last drew and sends only what changed, so the cost of a frame grows with the
// change, not with the screen. It only produces bytes; the console writes them.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/screen_model.h"

enum class ColorDepth { sixteen, trueColor };

// 24-bit colour when COLORTERM says truecolor or 24bit, else 16 colours.
ColorDepth colorDepthFromEnvironment(const char* colorterm);

class TerminalRenderer {
 public:
  TerminalRenderer(ColorDepth depth, int terminalColumns, int terminalRows);

  // Controls sent at the start: the whole terminal cleared, autowrap off.
  // Sent again (after a child program) it forgets what was shown, so the
  // next frame draws every cell.
  std::string begin();
  // Appends what brings the terminal from the last frame to `model`; the
  // first frame starts with begin() if that was not sent.
  void render(const ScreenModel& model, std::string& out);
  // Controls sent once at the end, after a last render: attributes reset,
  // cursor visible with the terminal's own shape, autowrap on, and the
  // terminal cursor on the line after the model's cursor.
  std::string finish(const ScreenModel& model);

 private:
  // What one terminal cell shows: the glyph and a key of its colours, equal
  // for equal output (the attribute alone is not enough in 24-bit colour,
  // where the colour registers decide).
  struct ShownCell {
    uint8_t character = ' ';
    uint64_t look = 0;
    bool operator==(const ShownCell&) const = default;
  };
  using Looks = std::array<uint64_t, 256>;

  Looks looksOf(const ScreenModel& model) const;
  void sendLook(uint8_t attribute, uint64_t look, const ScreenModel& model, std::string& out);
  void moveCursor(int column, int row, std::string& out);
  void scroll(uint64_t count, std::string& out);
  void placeCursor(const ScreenModel& model, std::string& out);

  ColorDepth depth_;
  int terminalColumns_, terminalRows_;
  int shownColumns_, shownRows_;  // the part of the model the terminal shows
  bool begun_ = false;
  bool scrollsKnown_ = false;     // shownScrolls_ taken from the model
  std::array<std::array<ShownCell, screenColumns>, screenRows> shown_{};
  uint64_t shownScrolls_ = 0;
  uint64_t sentLook_ = 0;
  int cursorColumn_ = 0, cursorRow_ = 0;  // 0: not known
  enum class CursorState { unknown, hidden, underline } cursorState_ = CursorState::unknown;
};
