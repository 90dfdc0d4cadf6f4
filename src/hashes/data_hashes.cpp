#include "hashes/data_hashes.h"

#include <nettle/md5.h>
#include <nettle/sha1.h>
#include <zlib.h>

#include <algorithm>
#include <climits>

namespace {
// zlib takes lengths of at most UINT_MAX bytes at a time.
constexpr size_t largestZlibStep = UINT_MAX;

// nettle takes the data in steps of at most SIZE_MAX bytes, which a span
// never exceeds; the context lives on the stack and needs no freeing.
template <typename Context, size_t Size>
std::array<uint8_t, Size> digestOf(std::span<const uint8_t> bytes, void (*init)(Context*),
                                   void (*update)(Context*, size_t, const uint8_t*),
                                   void (*digest)(Context*, size_t, uint8_t*)) {
  Context context;
  init(&context);
  update(&context, bytes.size(), bytes.data());
  std::array<uint8_t, Size> result{};
  digest(&context, result.size(), result.data());
  return result;
}

int hexValue(char digit) {
  if (digit >= '0' && digit <= '9') return digit - '0';
  if (digit >= 'a' && digit <= 'f') return digit - 'a' + 10;
  if (digit >= 'A' && digit <= 'F') return digit - 'A' + 10;
  return -1;
}

template <size_t Size>
std::optional<std::array<uint8_t, Size>> parseDigest(std::string_view text) {
  if (text.size() != Size * 2) return std::nullopt;
  std::array<uint8_t, Size> digest{};
  for (size_t i = 0; i < Size; ++i) {
    int high = hexValue(text[2 * i]);
    int low = hexValue(text[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    digest[i] = static_cast<uint8_t>(high << 4 | low);
  }
  return digest;
}
}  // namespace

uint32_t dataCrc32(std::span<const uint8_t> bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  while (!bytes.empty()) {
    size_t step = std::min(bytes.size(), largestZlibStep);
    crc = crc32(crc, bytes.data(), static_cast<uInt>(step));
    bytes = bytes.subspan(step);
  }
  return static_cast<uint32_t>(crc);
}

uint32_t crc32Joined(uint32_t first, uint32_t second, uint64_t secondLength) {
  return static_cast<uint32_t>(crc32_combine64(first, second, static_cast<z_off64_t>(secondLength)));
}

Md5Digest md5Of(std::span<const uint8_t> bytes) {
  return digestOf<md5_ctx, MD5_DIGEST_SIZE>(bytes, md5_init, md5_update, md5_digest);
}
Sha1Digest sha1Of(std::span<const uint8_t> bytes) {
  return digestOf<sha1_ctx, SHA1_DIGEST_SIZE>(bytes, sha1_init, sha1_update, sha1_digest);
}

std::string hexDigits(std::span<const uint8_t> bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text;
  text.reserve(bytes.size() * 2);
  for (uint8_t byte : bytes) {
    text += digits[byte >> 4];
    text += digits[byte & 0x0F];
  }
  return text;
}

std::string crc32Text(uint32_t crc) {
  static constexpr char digits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<size_t>(i)] = digits[crc & 0x0F];
  return text;
}

std::optional<uint32_t> parseCrc32(std::string_view text) {
  auto bytes = parseDigest<4>(text);
  if (!bytes) return std::nullopt;
  return uint32_t{(*bytes)[0]} << 24 | uint32_t{(*bytes)[1]} << 16 | uint32_t{(*bytes)[2]} << 8 | (*bytes)[3];
}
std::optional<Sha1Digest> parseSha1(std::string_view text) { return parseDigest<20>(text); }
std::optional<Md5Digest> parseMd5(std::string_view text) { return parseDigest<16>(text); }
