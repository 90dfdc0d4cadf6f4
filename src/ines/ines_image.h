// The one model of an iNES image: the byte layout, the decoded view InesInfo,
// and the operations that fill it from an image file. Nothing
// else in the system reads the header bytes or the title; the meaning of
// bytes 7 to 15 by the kind of header is ines_header's.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ines/ines_header.h"
#include "system/files.h"

inline constexpr int inesHeaderSize = 16;
inline constexpr int trainerSize = 512;
inline constexpr int prgBankSize = 16384;
inline constexpr int chrBankSize = 8192;
inline constexpr int titleFooterSize = 128;
inline constexpr int titleLength = 50;

struct InesHeader {
  std::array<uint8_t, 4> magic{};
  uint8_t prgBanks = 0;
  uint8_t chrBanks = 0;
  uint8_t control1 = 0;
  uint8_t control2 = 0;
  std::array<uint8_t, 8> reserved{};
};

struct TrainerBlock {
  std::array<uint8_t, trainerSize> bytes{};
};

struct TitleFooter {
  std::array<uint8_t, titleFooterSize> bytes{};
};

// The flag words, the only form in which the header flags travel.
inline constexpr const char* wordNone = "(none)";
inline constexpr const char* wordInUse = "In-Use";
inline constexpr const char* wordHorizontal = "Horizontal";
inline constexpr const char* wordVertical = "Vertical";

struct InesInfo {
  // The bank counts: 12 bits in NES 2.0; a size in the exponent form gives
  // its whole banks, rounded down (header.prgRom and chrRom hold the bytes).
  int32_t prgBanks = 0;
  int32_t chrBanks = 0;
  std::string imageTitle;  // 50 characters once read
  uint8_t control1 = 0;
  uint8_t control2 = 0;
  int16_t mapperNumber = 0;  // 12 bits in NES 2.0, 8 bits otherwise
  std::string mapperLine;
  std::string mirroringWord;
  std::string batteryWord;
  std::string trainerWord;
  std::string fourScreenWord;
  // The 16 header bytes as last read, and their decoding by the kind of
  // header they are for the image's size at that time.
  InesHeaderBytes headerBytes{};
  DecodedHeader header;
};

// What a listing of many images needs of each: the header bytes, decoded
// for the image's size as it is, the bank counts and the title (blanks for
// an image judged to have no footer, control characters as blanks), from
// one read of the header and one of the title. `image` is only read.
struct InesSummary {
  InesHeaderBytes headerBytes{};
  DecodedHeader header;
  int32_t prgBanks = 0;
  int32_t chrBanks = 0;
  std::array<char, titleLength> title{};
};
Expected<InesSummary> readInesSummary(File& image);

// Fills prgBanks, chrBanks, imageTitle, headerBytes and header from
// `image`, which it only reads (a failed read is the result): an image judged to have no footer gets a
// blank title, and its kind is judged against its size as it is.
Expected<InesInfo> readInesInfo(File& image);
// For the operations that write an image (the editor's save, the conversions
// that make one): appends a blank footer (128 blanks) to `image` when the
// footer test finds none, by the trainer bit of the header `image` holds.
Status appendBlankFooterIfNone(File& image);
// For an operation that will write `image`, and so give it its
// blank footer if it has none: readInesInfo and decodeControlBytes, with the
// header's kind, bank counts and mapper judged against the image as it will
// be once it has its footer (a header whose ROM fits only then is NES 2.0).
// Reads only; the footer is appended by the first write.
Expected<InesInfo> readInesInfoForWriting(File& image);
// Fills control1, control2, mapperNumber, mapperLine and the four words,
// and headerBytes and header, of `info` from `image`.
Status decodeControlBytes(File& image, InesInfo& info);
// The whole ROM data of the header as read: header, trainer, PRG and CHR.
// False when the sizes do not fit in 64 bits.
bool romDataEnd(const DecodedHeader& header, uint64_t& end);
// True when an image of `size` bytes is taken to end in a title footer:
// not when the size is 16 + 8192 k + e (0 <= e <= 15), header and ROM data
// only; and for an image with a trainer (`trainer`, control1 bit 2) neither
// when it is 16 + 512 + 8192 k + e, whose last 128 bytes are ROM data.
bool hasTitleFooter(int64_t size, bool trainer);
// Eight characters '0' or '1', the first for bit 0.
std::string bitDigits(uint8_t byte);
