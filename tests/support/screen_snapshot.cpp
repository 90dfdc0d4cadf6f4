#include "support/screen_snapshot.h"

#include <cstring>

namespace {
template <typename T>
void put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
bool take(const std::string& in, size_t& at, T& value) {
  if (in.size() - at < sizeof value) return false;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return true;
}
}  // namespace

ScreenSnapshot snapshotOf(const ScreenModel& model, int exitCode, const std::array<int, 4>& fileOperationCounts) {
  ScreenSnapshot s;
  s.exitCode = exitCode;
  for (int row = 1; row <= screenRows; ++row)
    for (int column = 1; column <= screenColumns; ++column)
      s.cells[row - 1][column - 1] = model.cell(column, row);
  s.cursorColumn = model.cursorColumn();
  s.cursorRow = model.cursorRow();
  s.cursorShape = model.cursorShape();
  s.attribute = model.attribute();
  for (int i = 0; i < 256; ++i) s.palette[i] = model.colorRegister(i);
  for (size_t i = 0; i < model.scrolledOffCount(); ++i) s.scrolledOffRows.emplace_back(model.scrolledOffRow(i));
  s.fileOperationCounts = fileOperationCounts;
  return s;
}

// A plain byte image of the snapshot; both ends are the same build.
std::string serializeSnapshot(const ScreenSnapshot& s) {
  std::string out;
  put(out, s.exitCode);
  put(out, s.cells);
  put(out, s.cursorColumn);
  put(out, s.cursorRow);
  put(out, s.cursorShape);
  put(out, s.attribute);
  put(out, s.palette);
  put(out, s.fileOperationCounts);
  put(out, s.scrolledOffRows.size());
  for (const auto& row : s.scrolledOffRows) {
    put(out, row.size());
    out += row;
  }
  return out;
}

bool deserializeSnapshot(const std::string& in, ScreenSnapshot& s) {
  size_t at = 0;
  size_t rows = 0;
  if (!(take(in, at, s.exitCode) && take(in, at, s.cells) && take(in, at, s.cursorColumn) &&
        take(in, at, s.cursorRow) && take(in, at, s.cursorShape) && take(in, at, s.attribute) &&
        take(in, at, s.palette) && take(in, at, s.fileOperationCounts) && take(in, at, rows)))
    return false;
  s.scrolledOffRows.clear();
  for (size_t i = 0; i < rows; ++i) {
    size_t length = 0;
    if (!take(in, at, length) || in.size() - at < length) return false;
    s.scrolledOffRows.push_back(in.substr(at, length));
    at += length;
  }
  return at == in.size();
}
