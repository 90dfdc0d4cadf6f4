#include "support/fixtures.h"

uint8_t patternByte(int64_t k) { return static_cast<uint8_t>((k * 7 + k / 251) & 0xFF); }

std::vector<uint8_t> footerOf(const std::string& title) {
  std::vector<uint8_t> footer(128, ' ');
  for (size_t i = 0; i < title.size() && i < footer.size(); ++i)
    footer[i] = static_cast<uint8_t>(title[i]);
  return footer;
}

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> makeInesImage(const InesSpec& spec) {
  std::vector<uint8_t> image(16, 0);
  const uint8_t start[8] = {'N', 'E', 'S', 0x1A, static_cast<uint8_t>(spec.prgBanks),
                            static_cast<uint8_t>(spec.chrBanks), spec.control1, spec.control2};
  for (int i = 0; i < 8; ++i) image[i] = start[i];
  for (size_t i = 0; i < spec.reserved.size() && i < 8; ++i) image[8 + i] = spec.reserved[i];
  int64_t data = (spec.trainer ? 512 : 0) + int64_t{spec.prgBanks} * 16384 + int64_t{spec.chrBanks} * 8192;
  image.reserve(static_cast<size_t>(16 + data + 128));
  for (int64_t k = 0; k < data; ++k) image.push_back(patternByte(k));
  if (spec.title) {
    for (uint8_t b : footerOf(*spec.title)) image.push_back(b);
  }
  return image;
}

uint32_t crc32Of(const std::vector<uint8_t>& bytes, size_t begin, size_t end) {
  uint32_t crc = 0xFFFFFFFFu;
  for (size_t i = begin; i < end; ++i) {
    crc ^= bytes[i];
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string hexOf(uint32_t value) {
  static const char digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = digits[value & 0x0F];
  return text;
}
