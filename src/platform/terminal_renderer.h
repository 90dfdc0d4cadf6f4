// Turns the screen model into terminal output. The renderer remembers what it
// last drew and sends only what changed, so the cost of a frame grows with the
// change, not with the screen. It only produces bytes; the console writes them.
#pragma once

#include <string>

#include "platform/screen_model.h"

enum class ColorDepth { sixteen, trueColor };

// 24-bit colour when COLORTERM says truecolor or 24bit, else 16 colours.
ColorDepth colorDepthFromEnvironment(const char* colorterm);

class TerminalRenderer {
 public:
  TerminalRenderer(ColorDepth depth, int terminalColumns, int terminalRows);

  // Controls sent once at the start: the whole terminal cleared, autowrap off.
  std::string begin();
  // Appends what brings the terminal from the last frame to `model`.
  void render(const ScreenModel& model, std::string& out);
  // Controls sent once at the end, after a last render: attributes reset,
  // cursor visible with the terminal's own shape, autowrap on, and the
  // terminal cursor on the line after the model's cursor.
  std::string finish(const ScreenModel& model);

 private:
  // The renderer's own state: what the terminal shows now, the attribute and
  // cursor last sent. Free to change with the renderer.
  ColorDepth depth_;
  int columns_, rows_;
  bool drawnOnce_ = false;
  ScreenModel shown_;
  uint64_t shownScrolls_ = 0;
  int currentAttribute_ = -1;
  bool cursorVisible_ = true;
  CursorShape shownShape_{};
};
