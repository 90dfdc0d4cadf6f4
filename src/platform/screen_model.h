// The 80 x 25 colour text screen as a model: cells of (code page 437 byte,
// attribute), the cursor, the current attribute, the cursor shape and the 256
// colour registers. All drawing goes into the model; renderers turn it into
// output. Nothing here knows what terminal, if any, the model is shown on.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr int screenColumns = 80;
inline constexpr int screenRows = 25;

// Attribute byte as on the PC text screen: foreground in bits 0-3, background
// in bits 4-6, blink in bit 7.
inline constexpr uint8_t startupAttribute = 0x07;  // light grey on black

struct Cell {
  uint8_t character = ' ';
  uint8_t attribute = startupAttribute;
  bool operator==(const Cell&) const = default;
};

struct ColorRegister {
  uint8_t red = 0, green = 0, blue = 0;  // 0..63 each
  bool operator==(const ColorRegister&) const = default;
};

struct CursorShape {
  int startLine = 6;
  int endLine = 7;
  bool off = false;
  bool operator==(const CursorShape&) const = default;
};

// The register that text colour 0..15 is shown through in the standard text
// mode (the attribute controller maps colour 6 to register 20, 8..15 to 56..63).
int colorRegisterOfTextColor(int textColor);

class ScreenModel {
 public:
  ScreenModel();

  // Cells, 1-based column and row as the system counts them.
  const Cell& cell(int column, int row) const { return cells_[row - 1][column - 1]; }
  Cell& cell(int column, int row) { return cells_[row - 1][column - 1]; }

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  uint8_t attribute() const { return attribute_; }
  const CursorShape& cursorShape() const { return cursorShape_; }
  const ColorRegister& colorRegister(int index) const { return palette_[index & 0xFF]; }

  // Console operations.
  void setForeground(int color);   // 16 or more: low four bits, blinking
  void setBackground(int color);   // low three bits
  void setAttribute(uint8_t attribute) {
    attribute_ = attribute;
    ++changeCount_;
  }
  void clearScreen();              // current colours; cursor to 1,1
  void clearToEndOfLine();         // from the cursor, current colours
  void moveCursor(int column, int row);
  // Writes bytes at the cursor. CR returns to column 1, LF moves one row down,
  // BS moves one column left, BEL is ignored; every other byte is a glyph.
  // After column 80 the cursor wraps; past row 25 the screen scrolls up.
  void write(std::string_view text);
  void endLine();                  // CR LF
  void setTextMode();              // clear, standard palette and cursor, start-up attribute
  void setCursorShape(const CursorShape& shape) {
    cursorShape_ = shape;
    ++changeCount_;
  }
  void setColorRegister(int index, ColorRegister value) {
    palette_[index & 0xFF] = value;
    ++changeCount_;
  }

  // Rows scrolled off the top since the model was made, oldest first, as text
  // (code page 437 bytes), and a count renderers use to draw scrolls as scrolls.
  const std::vector<std::string>& scrolledOffRows() const { return scrolledOff_; }
  uint64_t scrollCount() const { return scrollCount_; }
  // Bumped by every change, so a renderer can skip a frame that did not change.
  uint64_t changeCount() const { return changeCount_; }

  // The text of one row (code page 437 bytes), trailing blanks kept.
  std::string rowText(int row) const;

 private:
  void putGlyph(uint8_t character);
  void lineFeed();
  void scrollUp();

  std::array<std::array<Cell, screenColumns>, screenRows> cells_{};
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  uint8_t attribute_ = startupAttribute;
  CursorShape cursorShape_{};
  std::array<ColorRegister, 256> palette_{};
  std::vector<std::string> scrolledOff_;
  uint64_t scrollCount_ = 0;
  uint64_t changeCount_ = 0;
};

// The standard palette loaded by setting the text mode.
ColorRegister standardColorRegister(int index);
