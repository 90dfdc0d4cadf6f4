#include "shell/data_file.h"

#include <string_view>

std::vector<uint8_t> freshDataFileBytes() {
  std::vector<uint8_t> bytes(dataFile::minimumSize, 0);
  // The bytes before the template blocks are never read; they open with a
  // line that tells a curious user what the file is.
  constexpr std::string_view banner =
      "Quorvex companion data file: FAM template blocks and the chosen emulator. "
      "Keep it beside the images you work on.\r\n";
  static_assert(banner.size() < dataFile::templateBlockAOffset);
  for (size_t i = 0; i < banner.size(); ++i) bytes[i] = static_cast<uint8_t>(banner[i]);
  return bytes;
}
