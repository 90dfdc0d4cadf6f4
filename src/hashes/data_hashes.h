// The checksums ROM databases key dumps by: CRC32 as zlib computes it, MD5
// and SHA-1 from nettle. Pure functions over bytes in memory.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

using Md5Digest = std::array<uint8_t, 16>;
using Sha1Digest = std::array<uint8_t, 20>;

uint32_t dataCrc32(std::span<const uint8_t> bytes);
// The CRC32 of two stretches one after the other, from the CRC32 of each and
// the length of the second: the CRC of a whole file from its parts, without
// reading the parts twice.
uint32_t crc32Joined(uint32_t first, uint32_t second, uint64_t secondLength);

Md5Digest md5Of(std::span<const uint8_t> bytes);
Sha1Digest sha1Of(std::span<const uint8_t> bytes);

// Lower-case hex digits, two a byte, as the databases and sha1sum write them.
std::string hexDigits(std::span<const uint8_t> bytes);
// Eight upper-case hex digits, as the information screen shows a CRC32.
std::string crc32Text(uint32_t crc);

// Hex text of either case into its value; nullopt unless it is exactly the
// right number of hex digits.
std::optional<uint32_t> parseCrc32(std::string_view text);
std::optional<Sha1Digest> parseSha1(std::string_view text);
std::optional<Md5Digest> parseMd5(std::string_view text);
