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

// A character of a text the system spells (a file name) that code page 437
// has no byte for: its code points, a base and up to two combining marks,
// 21 bits each with the base in the low bits. 0 stands for none: the cell
// shows its code page 437 byte. The cells of such a character hold the
// stand-in byte, so every reader of code page 437 bytes sees '?' there.
using ForeignCharacter = uint64_t;
// The right half of a character two columns wide.
inline constexpr ForeignCharacter foreignRightHalf = uint64_t{1} << 63;
inline constexpr uint8_t foreignStandIn = '?';

ForeignCharacter foreignCharacterOf(std::u32string_view codePoints);  // the first three count
std::u32string codePointsOf(ForeignCharacter character);

// The register that text colour 0..15 is shown through in the standard text
// mode (the attribute controller maps colour 6 to register 20, 8..15 to 56..63).
int colorRegisterOfTextColor(int textColor);

class ScreenModel {
 public:
  ScreenModel();

  // Cells, 1-based column and row as the system counts them.
  const Cell& cell(int column, int row) const { return cellRow(row)[column - 1]; }
  Cell& cell(int column, int row) { return cellRow(row)[column - 1]; }

  int cursorColumn() const { return cursorColumn_; }
  int cursorRow() const { return cursorRow_; }
  uint8_t attribute() const { return attribute_; }
  const CursorShape& cursorShape() const { return cursorShape_; }
  const ColorRegister& colorRegister(int index) const { return palette_[index & 0xFF]; }
  // The foreign character a cell shows, or 0.
  ForeignCharacter foreign(int column, int row) const { return foreignRow(row)[column - 1]; }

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
  // One glyph at the cursor, whatever the byte (CR, LF, BS and BEL too).
  void writeGlyph(uint8_t character);
  // A foreign character one or two columns wide at the cursor. One that is
  // two wide where only one column is left becomes the stand-in alone.
  void writeForeign(ForeignCharacter character, int width);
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
  // (code page 437 bytes, 80 each), and a count renderers use to draw scrolls
  // as scrolls.
  size_t scrolledOffCount() const { return scrolledOffText_.size() / screenColumns; }
  std::string_view scrolledOffRow(size_t index) const {
    return std::string_view(scrolledOffText_).substr(index * screenColumns, screenColumns);
  }
  // The foreign characters of scrolled-off row `index`, or null when it had none.
  const std::array<ForeignCharacter, screenColumns>* scrolledOffForeign(size_t index) const;
  uint64_t scrollCount() const { return scrolledOffCount(); }
  // Bumped by every change, so a renderer can skip a frame that did not change.
  uint64_t changeCount() const { return changeCount_; }

  // The text of one row (code page 437 bytes), trailing blanks kept.
  std::string rowText(int row) const;

 private:
  void putGlyph(uint8_t character, ForeignCharacter foreign = 0);
  void advanceCursor();
  // Before a cell changes: the other half of a two-column character it is
  // part of becomes a plain stand-in, as a terminal blanks it.
  void releaseCell(int column, int row);
  void lineFeed();
  void scrollUp();

  using CellRow = std::array<Cell, screenColumns>;
  using ForeignRow = std::array<ForeignCharacter, screenColumns>;
  // The rows are a ring: screen row 1 is stored at `topRow_`, so a scroll
  // moves no cells. A transcript of a long run scrolls once a line.
  size_t storedRow(int row) const { return (topRow_ + static_cast<size_t>(row - 1)) % screenRows; }
  const CellRow& cellRow(int row) const { return cells_[storedRow(row)]; }
  CellRow& cellRow(int row) { return cells_[storedRow(row)]; }
  const ForeignRow& foreignRow(int row) const { return foreign_[storedRow(row)]; }
  ForeignRow& foreignRow(int row) { return foreign_[storedRow(row)]; }

  std::array<CellRow, screenRows> cells_{};
  size_t topRow_ = 0;
  int cursorColumn_ = 1;
  int cursorRow_ = 1;
  uint8_t attribute_ = startupAttribute;
  CursorShape cursorShape_{};
  std::array<ColorRegister, 256> palette_{};
  std::array<ForeignRow, screenRows> foreign_{};
  // False while no foreign character was written since the last clear: then
  // every foreign cell is 0.
  bool mayHoldForeign_ = false;
  // The scrolled-off rows end to end, 80 bytes each: one buffer, not one
  // allocation a row.
  std::string scrolledOffText_;
  struct ScrolledForeign {
    size_t index;
    std::array<ForeignCharacter, screenColumns> characters;
  };
  std::vector<ScrolledForeign> scrolledOffForeign_;
  uint64_t changeCount_ = 0;
};

// The standard palette loaded by setting the text mode.
ColorRegister standardColorRegister(int index);
