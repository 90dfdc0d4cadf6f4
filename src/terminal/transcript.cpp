#include "terminal/transcript.h"

#include <array>

namespace {
// Blank in the transcript: a space, or a NUL cell that shows as one.
bool isBlank(char c) { return c == ' ' || c == '\0'; }

using ForeignRow = std::array<ForeignCharacter, screenColumns>;

// The bytes a glyph set sends as themselves: a run of them goes into the
// transcript in one piece.
using PlainBytes = std::array<bool, 256>;
PlainBytes plainBytesOf(const GlyphSet& glyphs) {
  PlainBytes plain{};
  for (size_t byte = 0; byte < plain.size(); ++byte)
    plain[byte] = glyphs.text[byte].size() == 1 && static_cast<uint8_t>(glyphs.text[byte][0]) == byte;
  return plain;
}

// Appends the row's line to `out`: a transcript of a long run has thousands.
void appendLineOf(std::string& out, std::string_view row, const ForeignRow* foreign, const GlyphSet& glyphs,
                  const PlainBytes& plain) {
  size_t end = row.size();
  while (end > 0 && isBlank(row[end - 1]) && (foreign == nullptr || (*foreign)[end - 1] == 0)) --end;
  for (size_t i = 0; i < end;) {
    const ForeignCharacter character = foreign ? (*foreign)[i] : 0;
    if (character == 0 && plain[static_cast<uint8_t>(row[i])]) {
      size_t runEnd = i + 1;
      while (runEnd < end && plain[static_cast<uint8_t>(row[runEnd])] &&
             (foreign == nullptr || (*foreign)[runEnd] == 0))
        ++runEnd;
      out.append(row.substr(i, runEnd - i));
      i = runEnd;
      continue;
    }
    if (character == foreignRightHalf) {
      // Nothing of its own: the left half sent the character.
    } else if (character != 0) {
      const bool wide = i + 1 < row.size() && (*foreign)[i + 1] == foreignRightHalf;
      out += foreignText(glyphs, character, wide ? 2 : 1);
    } else {
      out += glyphs.text[static_cast<uint8_t>(row[i])];
    }
    ++i;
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
  const PlainBytes plain = plainBytesOf(glyphs);
  const size_t scrolled = model.scrolledOffCount();
  out.reserve(scrolled * 32);
  for (size_t i = 0; i < scrolled; ++i)
    appendLineOf(out, model.scrolledOffRow(i), model.scrolledOffForeign(i), glyphs, plain);
  int lastRow = 0;
  for (int row = 1; row <= screenRows; ++row) {
    std::string text = model.rowText(row);
    for (int column = 1; column <= screenColumns; ++column)
      if (!isBlank(text[column - 1]) || model.foreign(column, row) != 0) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) {
    ForeignRow foreign{};
    for (int column = 1; column <= screenColumns; ++column) foreign[column - 1] = model.foreign(column, row);
    appendLineOf(out, model.rowText(row), &foreign, glyphs, plain);
  }
  return out;
}
