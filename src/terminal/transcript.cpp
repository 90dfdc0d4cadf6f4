#include "terminal/transcript.h"

#include <array>

namespace {
// Blank in the transcript: a space, or a NUL cell that shows as one.
bool isBlank(char c) { return c == ' ' || c == '\0'; }

using ForeignRow = std::array<ForeignCharacter, screenColumns>;

// Appends the row's line to `out`: a transcript of a long run has thousands.
void appendLineOf(std::string& out, std::string_view row, const ForeignRow* foreign, const GlyphSet& glyphs) {
  size_t end = row.size();
  while (end > 0 && isBlank(row[end - 1]) && (foreign == nullptr || (*foreign)[end - 1] == 0)) --end;
  for (size_t i = 0; i < end; ++i) {
    const ForeignCharacter character = foreign ? (*foreign)[i] : 0;
    if (character == foreignRightHalf) continue;
    if (character != 0) {
      const bool wide = i + 1 < row.size() && (*foreign)[i + 1] == foreignRightHalf;
      out += foreignText(glyphs, character, wide ? 2 : 1);
    } else {
      const std::string& glyph = glyphs.text[static_cast<uint8_t>(row[i])];
      if (glyph.size() == 1) out.push_back(glyph[0]);
      else out += glyph;
    }
  }
  out.push_back('\n');
}
}  // namespace

std::string transcriptOf(const ScreenModel& model) {
  static const GlyphSet utf8 = utf8Glyphs();
  return transcriptOf(model, utf8);
}

std::string transcriptOf(const ScreenModel& model, const GlyphSet& glyphs) {
  std::string out;
  const size_t scrolled = model.scrolledOffCount();
  out.reserve(scrolled * 32);
  for (size_t i = 0; i < scrolled; ++i) appendLineOf(out, model.scrolledOffRow(i), model.scrolledOffForeign(i), glyphs);
  int lastRow = 0;
  for (int row = 1; row <= screenRows; ++row) {
    std::string text = model.rowText(row);
    for (int column = 1; column <= screenColumns; ++column)
      if (!isBlank(text[column - 1]) || model.foreign(column, row) != 0) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    ForeignRow foreign{};
    for (int column = 1; column <= screenColumns; ++column) foreign[column - 1] = model.foreign(column, row);
    appendLineOf(out, model.rowText(row), &foreign, glyphs);
  }
  return out;
}
