#include "platform/screen_model.h"

#include <algorithm>

int colorRegisterOfTextColor(int textColor) {
  static constexpr std::array<int, 16> registers = {0,  1,  2,  3,  4,  5,  20, 7,
                                                    56, 57, 58, 59, 60, 61, 62, 63};
  return registers[textColor & 0x0F];
}

// Registers 0..63 hold the 64 EGA colours (bits rgbRGB: high bits 42, low
// bits 21 of each component); the rest start black.
ColorRegister standardColorRegister(int index) {
  if (index < 0 || index > 63) return {};
  auto component = [index](int highBit, int lowBit) {
    return static_cast<uint8_t>(((index >> highBit) & 1) * 42 + ((index >> lowBit) & 1) * 21);
  };
  return {component(2, 5), component(1, 4), component(0, 3)};
}

ScreenModel::ScreenModel() { setTextMode(); }

void ScreenModel::setForeground(int color) {
  uint8_t blink = color >= 16 ? 0x80 : 0x00;
  attribute_ = static_cast<uint8_t>((attribute_ & 0x70) | blink | (color & 0x0F));
  ++changeCount_;
}

void ScreenModel::setBackground(int color) {
  attribute_ = static_cast<uint8_t>((attribute_ & 0x8F) | ((color & 0x07) << 4));
  ++changeCount_;
}

void ScreenModel::clearScreen() {
  for (auto& row : cells_) row.fill(Cell{' ', attribute_});
  cursorColumn_ = 1;
  cursorRow_ = 1;
  ++changeCount_;
}

void ScreenModel::clearToEndOfLine() {
  auto& row = cells_[cursorRow_ - 1];
  std::fill(row.begin() + (cursorColumn_ - 1), row.end(), Cell{' ', attribute_});
  ++changeCount_;
}

void ScreenModel::moveCursor(int column, int row) {
  // The console ignores positions outside the screen.
  if (column < 1 || column > screenColumns || row < 1 || row > screenRows) return;
  cursorColumn_ = column;
  cursorRow_ = row;
  ++changeCount_;
}

void ScreenModel::write(std::string_view text) {
  for (char c : text) {
    auto byte = static_cast<uint8_t>(c);
    switch (byte) {
      case '\r': cursorColumn_ = 1; break;
      case '\n': lineFeed(); break;
      case '\b': if (cursorColumn_ > 1) --cursorColumn_; break;
      case 0x07: break;
      default: putGlyph(byte); break;
    }
  }
  ++changeCount_;
}

void ScreenModel::endLine() {
  cursorColumn_ = 1;
  lineFeed();
  ++changeCount_;
}

void ScreenModel::putGlyph(uint8_t character) {
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{character, attribute_};
  if (++cursorColumn_ > screenColumns) {
    cursorColumn_ = 1;
    lineFeed();
  }
}

void ScreenModel::lineFeed() {
  if (cursorRow_ < screenRows) {
    ++cursorRow_;
  } else {
    scrollUp();
  }
}

void ScreenModel::scrollUp() {
  scrolledOff_.push_back(rowText(1));
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  // The new bottom row takes the current colours, as the console's scroll did.
  cells_[screenRows - 1].fill(Cell{' ', attribute_});
  ++scrollCount_;
}

void ScreenModel::setTextMode() {
  attribute_ = startupAttribute;
  for (auto& row : cells_) row.fill(Cell{' ', startupAttribute});
  cursorColumn_ = 1;
  cursorRow_ = 1;
  cursorShape_ = CursorShape{};
  for (int i = 0; i < 256; ++i) palette_[i] = standardColorRegister(i);
  ++changeCount_;
}

std::string ScreenModel::rowText(int row) const {
  std::string text;
  text.reserve(screenColumns);
  for (const Cell& c : cells_[row - 1]) text.push_back(static_cast<char>(c.character));
  return text;
}
