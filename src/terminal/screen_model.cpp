#include "terminal/screen_model.h"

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

ForeignCharacter foreignCharacterOf(std::u32string_view codePoints) {
  ForeignCharacter character = 0;
  for (size_t i = 0; i < codePoints.size() && i < 3; ++i)
    character |= ForeignCharacter{codePoints[i] & 0x1FFFFF} << (21 * i);
  return character;
}

std::u32string codePointsOf(ForeignCharacter character) {
  std::u32string points;
  for (int i = 0; i < 3; ++i) {
    const auto point = static_cast<char32_t>(character >> (21 * i) & 0x1FFFFF);
    if (point != 0) points += point;
  }
  return points;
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
  for (auto& row : foreign_) row.fill(0);
  mayHoldForeign_ = false;
  cursorColumn_ = 1;
  cursorRow_ = 1;
  ++changeCount_;
}

void ScreenModel::clearToEndOfLine() {
  releaseCell(cursorColumn_, cursorRow_);
  auto& row = cellRow(cursorRow_);
  std::fill(row.begin() + (cursorColumn_ - 1), row.end(), Cell{' ', attribute_});
  auto& foreignCells = foreignRow(cursorRow_);
  std::fill(foreignCells.begin() + (cursorColumn_ - 1), foreignCells.end(), 0);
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

void ScreenModel::writeGlyph(uint8_t character) {
  putGlyph(character);
  ++changeCount_;
}

void ScreenModel::writeForeign(ForeignCharacter character, int width) {
  mayHoldForeign_ = true;
  if (width == 2 && cursorColumn_ < screenColumns) {
    const int row = cursorRow_;
    putGlyph(foreignStandIn, character);
    // The cursor is still on the same row: the first half was not in the last column.
    releaseCell(cursorColumn_, row);
    cellRow(row)[cursorColumn_ - 1] = Cell{foreignStandIn, attribute_};
    foreignRow(row)[cursorColumn_ - 1] = foreignRightHalf;
    advanceCursor();
  } else {
    putGlyph(foreignStandIn, width == 1 ? character : 0);
  }
  ++changeCount_;
}

void ScreenModel::releaseCell(int column, int row) {
  if (!mayHoldForeign_) return;  // every foreign cell is 0 already
  auto& foreignCells = foreignRow(row);
  const ForeignCharacter here = foreignCells[column - 1];
  if (here == foreignRightHalf) {
    if (column > 1) foreignCells[column - 2] = 0;
  } else if (here != 0 && column < screenColumns && foreignCells[column] == foreignRightHalf) {
    foreignCells[column] = 0;
  }
  foreignCells[column - 1] = 0;
}

const std::array<ForeignCharacter, screenColumns>* ScreenModel::scrolledOffForeign(size_t index) const {
  auto found = std::lower_bound(scrolledOffForeign_.begin(), scrolledOffForeign_.end(), index,
                                [](const ScrolledForeign& row, size_t i) { return row.index < i; });
  return found != scrolledOffForeign_.end() && found->index == index ? &found->characters : nullptr;
}

void ScreenModel::putGlyph(uint8_t character, ForeignCharacter foreign) {
  releaseCell(cursorColumn_, cursorRow_);
  cellRow(cursorRow_)[cursorColumn_ - 1] = Cell{character, attribute_};
  if (mayHoldForeign_) foreignRow(cursorRow_)[cursorColumn_ - 1] = foreign;
  advanceCursor();
}

void ScreenModel::advanceCursor() {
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
  // A screen that never showed a foreign character (most, and every long
  // listing of plain names) has only zeros in its foreign rows.
  if (mayHoldForeign_) {
    ForeignRow& topForeign = foreignRow(1);
    if (std::any_of(topForeign.begin(), topForeign.end(), [](ForeignCharacter c) { return c != 0; }))
      scrolledOffForeign_.push_back({scrolledOffCount(), topForeign});
    topForeign.fill(0);
  }
  CellRow& top = cellRow(1);
  std::array<char, screenColumns> text;
  for (size_t column = 0; column < text.size(); ++column) text[column] = static_cast<char>(top[column].character);
  scrolledOffText_.append(text.data(), text.size());
  // The old top row becomes the new bottom row, in the current colours as
  // the console's scroll left it.
  top.fill(Cell{' ', attribute_});
  topRow_ = (topRow_ + 1) % screenRows;
}

void ScreenModel::setTextMode() {
  attribute_ = startupAttribute;
  for (auto& row : cells_) row.fill(Cell{' ', startupAttribute});
  for (auto& row : foreign_) row.fill(0);
  mayHoldForeign_ = false;
  cursorColumn_ = 1;
  cursorRow_ = 1;
  cursorShape_ = CursorShape{};
  for (int i = 0; i < 256; ++i) palette_[i] = standardColorRegister(i);
  ++changeCount_;
}

std::string ScreenModel::rowText(int row) const {
  std::string text(screenColumns, ' ');
  const auto& cells = cellRow(row);
  for (size_t column = 0; column < cells.size(); ++column) text[column] = static_cast<char>(cells[column].character);
  return text;
}
