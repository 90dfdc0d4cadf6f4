// Reading the information screens back: a row's text from a column on, and
// the row a screen should show, built from texts placed at their columns.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "support/harness.h"

// Columns `column` to 79 of `row` (the inside of the frame), trailing blanks removed.
inline std::string textFrom(const RunResult& result, int column, int row) {
  std::string text = result.rowText(row).substr(static_cast<size_t>(column - 1),
                                                static_cast<size_t>(80 - column));
  size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// A whole banner row: the frame at columns 1 and 80 and the texts at their
// columns, later texts over earlier ones.
inline std::string framedRow(const std::vector<std::pair<int, std::string>>& texts) {
  std::string row(80, ' ');
  row.front() = row.back() = static_cast<char>(0xBA);
  for (const auto& [column, text] : texts) row.replace(static_cast<size_t>(column - 1), text.size(), text);
  return row;
}
