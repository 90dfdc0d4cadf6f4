#include "ines/ines_image.h"

#include <array>

#include "ines/mapper_table.h"
#include "platform/files.h"
#include "shell/run_state.h"

InesInfo inesInfo;

namespace {
const char* flagWord(char digit) { return digit == '1' ? wordInUse : wordNone; }
}  // namespace

bool hasTitleFooter(int64_t size) {
  // No footer exactly when the size is 16 + 8192 k + e with 0 <= e <= 15.
  // Below 16 bytes, size div 16 - 1 is negative and the test says "footer".
  int64_t q = size / 16;
  return (q - 1) % 512 != 0;
}

std::string bitDigits(uint8_t byte) {
  std::string digits(8, '0');
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1 << bit)) digits[bit] = '1';
  return digits;
}

void readInesInfo() {
  InesInfo& info = inesInfo;
  File& image = run.imageFile;
  std::array<uint8_t, 2> counts{};
  readAt(image, 4, counts.data(), counts.size());
  info.prgBanks = counts[0];
  info.chrBanks = counts[1];

  // An image without a footer has no title: it shows as blank, and the image
  // stays as it is. Only the operations that write an image give it a footer.
  int64_t size = fileSize(image);
  if (!hasTitleFooter(size)) {
    info.imageTitle.assign(titleLength, ' ');
    return;
  }

  std::array<char, titleLength> title{};
  readAt(image, size - titleFooterSize, title.data(), title.size());
  for (char& c : title) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0xFF) c = ' ';
  }
  info.imageTitle.assign(title.data(), title.size());
}

void appendBlankFooterIfNone(File& image) {
  const int64_t size = fileSize(image);
  if (hasTitleFooter(size)) return;
  const std::string blankFooter(titleFooterSize, ' ');
  writeAt(image, size, blankFooter.data(), blankFooter.size());
}

void decodeControlBytes() {
  InesInfo& info = inesInfo;
  info.mirroringWord = info.batteryWord = info.trainerWord = info.fourScreenWord = wordNone;

  std::array<uint8_t, 2> control{};
  readAt(run.imageFile, 6, control.data(), control.size());
  info.control1 = control[0];
  info.control2 = control[1];

  // Bits 4 to 7 of control1 are the low nibble of the mapper number, bits 4
  // to 7 of control2 its high nibble; bits 0 to 3 of control2 play no part.
  std::string low = bitDigits(info.control1);
  std::string high = bitDigits(info.control2);
  int mapper = 0;
  for (int bit = 4; bit < 8; ++bit) {
    if (low[bit] == '1') mapper += 1 << (bit - 4);
    if (high[bit] == '1') mapper += 16 << (bit - 4);
  }
  info.mapperNumber = static_cast<int16_t>(mapper);

  info.fourScreenWord = flagWord(low[3]);
  info.trainerWord = flagWord(low[2]);
  info.batteryWord = flagWord(low[1]);
  info.mirroringWord = low[0] == '1' ? wordVertical : wordHorizontal;
  info.mapperLine = mapperLineOf(mapper);
}
