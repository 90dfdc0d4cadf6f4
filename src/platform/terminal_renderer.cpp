#include "platform/terminal_renderer.h"

#include <algorithm>
#include <cstring>

#include "platform/cp437.h"

namespace {

// Looks: 0 is the terminal's own default colours; every other look is a
// colour of this renderer's depth.
constexpr uint64_t defaultLook = 0;
constexpr uint64_t unknownLook = ~uint64_t{0};
constexpr uint64_t colourTag = uint64_t{1} << 56;
constexpr uint64_t blinkBit = uint64_t{1} << 48;

// SGR foreground of DOS text colours 0..15; a background is the same + 10.
constexpr int sgrForeground[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};

int foregroundOf(uint8_t attribute) { return attribute & 0x0F; }
int backgroundOf(uint8_t attribute) { return (attribute >> 4) & 0x07; }
bool blinks(uint8_t attribute) { return (attribute & 0x80) != 0; }

// A colour register (0..63 per component) as 0xRRGGBB with 0..255 each.
uint32_t rgbOfRegister(const ColorRegister& reg) {
  auto scale = [](uint8_t component) { return static_cast<uint32_t>((component * 255 + 31) / 63); };
  return scale(reg.red) << 16 | scale(reg.green) << 8 | scale(reg.blue);
}

uint32_t rgbOfTextColor(int textColor, const ScreenModel& model) {
  return rgbOfRegister(model.colorRegister(colorRegisterOfTextColor(textColor)));
}

void appendNumber(std::string& out, unsigned value) { out += std::to_string(value); }

void appendRgb(std::string& out, const char* introducer, uint32_t rgb) {
  out += introducer;
  appendNumber(out, rgb >> 16);
  out += ';';
  appendNumber(out, (rgb >> 8) & 0xFF);
  out += ';';
  appendNumber(out, rgb & 0xFF);
}

}  // namespace

ColorDepth colorDepthFromEnvironment(const char* colorterm) {
  if (colorterm != nullptr &&
      (std::strcmp(colorterm, "truecolor") == 0 || std::strcmp(colorterm, "24bit") == 0)) {
    return ColorDepth::trueColor;
  }
  return ColorDepth::sixteen;
}

TerminalRenderer::TerminalRenderer(ColorDepth depth, int terminalColumns, int terminalRows)
    : depth_(depth),
      terminalColumns_(std::max(terminalColumns, 1)),
      terminalRows_(std::max(terminalRows, 1)),
      shownColumns_(std::min(terminalColumns_, screenColumns)),
      shownRows_(std::min(terminalRows_, screenRows)),
      sentLook_(unknownLook) {}

std::string TerminalRenderer::begin() {
  begun_ = true;
  scrollsKnown_ = false;
  for (auto& row : shown_) row.fill(ShownCell{' ', defaultLook});
  sentLook_ = defaultLook;
  cursorColumn_ = 1;
  cursorRow_ = 1;
  cursorState_ = CursorState::unknown;
  // Default colours first, so that the clear leaves the terminal's own
  // background; no scroll region; autowrap off so the last column never wraps.
  return "\x1b[0m\x1b[r\x1b[H\x1b[2J\x1b[?7l";
}

TerminalRenderer::Looks TerminalRenderer::looksOf(const ScreenModel& model) const {
  Looks looks{};
  // The start-up attribute is drawn in the terminal's own colours, so a run
  // leaves them as they were; in 24-bit colour only while its two registers
  // hold the colours those defaults stand for.
  auto isStandard = [&model](int textColor) {
    const int index = colorRegisterOfTextColor(textColor);
    return model.colorRegister(index) == standardColorRegister(index);
  };
  const bool startupColoursStandard =
      depth_ == ColorDepth::sixteen || (isStandard(0) && isStandard(7));
  for (int value = 0; value < 256; ++value) {
    const auto attribute = static_cast<uint8_t>(value);
    if (attribute == startupAttribute && startupColoursStandard) {
      looks[value] = defaultLook;
    } else if (depth_ == ColorDepth::sixteen) {
      looks[value] = colourTag | attribute;
    } else {
      looks[value] = colourTag | (blinks(attribute) ? blinkBit : 0) |
                     uint64_t{rgbOfTextColor(foregroundOf(attribute), model)} << 24 |
                     rgbOfTextColor(backgroundOf(attribute), model);
    }
  }
  return looks;
}

void TerminalRenderer::sendLook(uint8_t attribute, uint64_t look, const ScreenModel& model,
                                std::string& out) {
  if (look == sentLook_) return;
  sentLook_ = look;
  // Every colour starts from a reset, so no earlier blink is left over.
  out += "\x1b[0";
  if (look != defaultLook) {
    if (depth_ == ColorDepth::sixteen) {
      out += ';';
      appendNumber(out, sgrForeground[foregroundOf(attribute)]);
      out += ';';
      appendNumber(out, sgrForeground[backgroundOf(attribute)] + 10);
    } else {
      appendRgb(out, ";38;2;", rgbOfTextColor(foregroundOf(attribute), model));
      appendRgb(out, ";48;2;", rgbOfTextColor(backgroundOf(attribute), model));
    }
    if (blinks(attribute)) out += ";5";
  }
  out += 'm';
}

void TerminalRenderer::moveCursor(int column, int row, std::string& out) {
  if (column == cursorColumn_ && row == cursorRow_) return;
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
  cursorColumn_ = column;
  cursorRow_ = row;
}

void TerminalRenderer::scroll(uint64_t count, std::string& out) {
  // A scroll of the whole shown height leaves nothing to shift: the cells
  // are drawn anew.
  if (count >= static_cast<uint64_t>(shownRows_)) return;
  const int lines = static_cast<int>(count);
  // New lines take the current background on many terminals: scroll in the
  // default colours so the remembered blanks are what the terminal shows.
  if (sentLook_ != defaultLook) {
    out += "\x1b[0m";
    sentLook_ = defaultLook;
  }
  // The region keeps rows below the model's 25 in place; setting it homes
  // the cursor, and line feeds at its bottom row scroll it.
  out += "\x1b[1;";
  appendNumber(out, shownRows_);
  out += 'r';
  cursorColumn_ = 1;
  cursorRow_ = 1;
  moveCursor(1, shownRows_, out);
  out.append(lines, '\n');

  std::move(shown_.begin() + lines, shown_.begin() + shownRows_, shown_.begin());
  std::fill(shown_.begin() + (shownRows_ - lines), shown_.begin() + shownRows_,
            std::array<ShownCell, screenColumns>{});
}

void TerminalRenderer::placeCursor(const ScreenModel& model, std::string& out) {
  if (model.cursorShape().off) {
    if (cursorState_ != CursorState::hidden) out += "\x1b[?25l";
    cursorState_ = CursorState::hidden;
  } else {
    if (cursorState_ != CursorState::underline) out += "\x1b[?25h\x1b[3 q";
    cursorState_ = CursorState::underline;
  }
  moveCursor(std::min(model.cursorColumn(), terminalColumns_),
             std::min(model.cursorRow(), terminalRows_), out);
}

void TerminalRenderer::render(const ScreenModel& model, std::string& out) {
  if (!begun_) out += begin();
  if (!scrollsKnown_) {
    // What scrolled before the first frame was never on the terminal.
    shownScrolls_ = model.scrollCount();
    scrollsKnown_ = true;
  }
  if (model.scrollCount() != shownScrolls_) {
    scroll(model.scrollCount() - shownScrolls_, out);
    shownScrolls_ = model.scrollCount();
  }

  const Looks looks = looksOf(model);
  for (int row = 1; row <= shownRows_; ++row) {
    for (int column = 1; column <= shownColumns_; ++column) {
      const Cell& cell = model.cell(column, row);
      const ShownCell wanted{cell.character, looks[cell.attribute]};
      ShownCell& shown = shown_[row - 1][column - 1];
      if (shown == wanted) continue;
      moveCursor(column, row, out);
      sendLook(cell.attribute, wanted.look, model, out);
      out += cp437ToUtf8(cell.character);
      shown = wanted;
      // With autowrap off the cursor stays put in the last column.
      cursorColumn_ = column < terminalColumns_ ? column + 1 : 0;
    }
  }
  placeCursor(model, out);
}

std::string TerminalRenderer::finish(const ScreenModel& model) {
  std::string out = "\x1b[r\x1b[0m\x1b[?25h\x1b[0 q\x1b[?7h";
  sentLook_ = defaultLook;
  cursorState_ = CursorState::unknown;
  cursorColumn_ = 0;  // the region reset moved it
  cursorRow_ = 0;
  moveCursor(std::min(model.cursorColumn(), terminalColumns_),
             std::min(model.cursorRow(), terminalRows_), out);
  // The shell's prompt then starts on the line below the last output.
  out += "\r\n";
  cursorColumn_ = 0;
  cursorRow_ = 0;
  return out;
}
