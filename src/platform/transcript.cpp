#include "platform/transcript.h"

#include "platform/cp437.h"

namespace {
// Blank in the transcript: a space, or a NUL cell that shows as one.
bool isBlank(char c) { return c == ' ' || c == '\0'; }

std::string lineOf(const std::string& row) {
  size_t end = row.size();
  while (end > 0 && isBlank(row[end - 1])) --end;
  return cp437TextToUtf8(row.substr(0, end)) + "\n";
}
}  // namespace

std::string transcriptOf(const ScreenModel& model) {
  std::string out;
  for (const auto& row : model.scrolledOffRows()) out += lineOf(row);
  int lastRow = 0;
  for (int row = 1; row <= screenRows; ++row) {
    std::string text = model.rowText(row);
    for (char c : text)
      if (!isBlank(c)) lastRow = row;
  }
  for (int row = 1; row <= lastRow; ++row) out += lineOf(model.rowText(row));
  return out;
}
