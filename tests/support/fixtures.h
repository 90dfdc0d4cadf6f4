// Small images built in the tests. No real game data: banks are filled with
// a pattern of their own offset, so a misplaced byte shows.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct InesSpec {
  int prgBanks = 1;
  int chrBanks = 1;
  uint8_t control1 = 0;
  uint8_t control2 = 0;
  bool trainer = false;                       // 512 bytes after the header
  std::optional<std::string> title = "";      // nullopt: no footer at all
  std::vector<uint8_t> reserved = std::vector<uint8_t>(8, 0);  // bytes 8..15
};

// Byte k of the data after the header is (k * 7 + k / 251) mod 256.
uint8_t patternByte(int64_t k);
std::vector<uint8_t> makeInesImage(const InesSpec& spec);
// The 128-byte footer: the title padded with blanks.
std::vector<uint8_t> footerOf(const std::string& title);
std::vector<uint8_t> bytesOf(const std::string& text);
// The CRC32 (the reflected polynomial 0xEDB88320 of zlib and the ROM
// databases) of bytes [begin, end), computed bit by bit, apart from the
// system's zlib.
uint32_t crc32Of(const std::vector<uint8_t>& bytes, size_t begin, size_t end);
// Eight upper-case hex digits, as the information screen shows a CRC32.
std::string hexOf(uint32_t value);
