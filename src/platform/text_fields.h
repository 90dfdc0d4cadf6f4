// Texts in fields of a given width, as the screens and the listing write
// them: a text shorter than its field is padded with blanks, a longer one is
// written whole.
#pragma once

#include <string>
#include <string_view>

inline std::string rightAligned(std::string_view text, size_t width) {
  std::string field;
  if (text.size() < width) field.assign(width - text.size(), ' ');
  field.append(text);
  return field;
}

inline std::string leftAligned(std::string_view text, size_t width) {
  std::string field(text);
  if (field.size() < width) field.append(width - field.size(), ' ');
  return field;
}
