#include "ines/ines_image.h"

#include <array>

#include "ines/mapper_table.h"
#include "system/files.h"

namespace {
const char* flagWord(char digit) { return digit == '1' ? wordInUse : wordNone; }

// The header and its kind, read afresh from the current image for its size now.
Status readHeader(File& image, InesHeaderBytes& bytes, DecodedHeader& header) {
  if (Status read = readAt(image, 0, bytes.data(), bytes.size()); !read) return read;
  const Expected<int64_t> size = fileSize(image);
  if (!size) return size.error();
  header = decodeHeader(bytes, static_cast<uint64_t>(*size));
  return {};
}

int32_t bankCount(const RomAreaSize& size, uint64_t bankBytes) {
  if (!size.exponentForm) return size.count;
  // Only a header that fits its file is read as NES 2.0, so the count is
  // bounded by the file's size.
  return static_cast<int32_t>(size.bytes / bankBytes);
}
}  // namespace

bool romDataEnd(const DecodedHeader& header, uint64_t& end) {
  const uint64_t parts[] = {inesHeaderSize, header.trainer ? uint64_t{trainerSize} : 0, header.prgRom.bytes,
                            header.chrRom.bytes};
  end = 0;
  for (uint64_t part : parts) {
    if (part > UINT64_MAX - end) return false;
    end += part;
  }
  return true;
}

namespace {
// Header and ROM data only: 16 + 8192 k + e bytes with 0 <= e <= 15. Below
// 16 bytes, size div 16 - 1 is negative and the test says "footer".
bool isHeaderAndBanks(int64_t size) {
  int64_t q = size / 16;
  return (q - 1) % 512 == 0;
}

bool hasTrainerBit(const InesHeaderBytes& header) { return (header[6] & 0x04) != 0; }
}  // namespace

bool hasTitleFooter(int64_t size, bool trainer) {
  if (isHeaderAndBanks(size)) return false;
  return !(trainer && size >= inesHeaderSize + trainerSize && isHeaderAndBanks(size - trainerSize));
}

std::string bitDigits(uint8_t byte) {
  std::string digits(8, '0');
  for (int bit = 0; bit < 8; ++bit)
    if (byte & (1 << bit)) digits[bit] = '1';
  return digits;
}

Expected<InesSummary> readInesSummary(File& image) {
  InesSummary summary;
  // The header first: an image that ends inside its header is a read error.
  if (Status read = readHeader(image, summary.headerBytes, summary.header); !read) return read.error();
  const Expected<int64_t> size = fileSize(image);
  if (!size) return size.error();
  summary.prgBanks = bankCount(summary.header.prgRom, prgBankSize);
  summary.chrBanks = bankCount(summary.header.chrRom, chrBankSize);

  // An image without a footer has no title: it shows as blank, and the image
  // stays as it is. Only the operations that write an image give it a footer.
  summary.title.fill(' ');
  if (!hasTitleFooter(*size, hasTrainerBit(summary.headerBytes))) return summary;
  if (Status read = readAt(image, *size - titleFooterSize, summary.title.data(), summary.title.size()); !read)
    return read.error();
  for (char& c : summary.title) {
    auto byte = static_cast<uint8_t>(c);
    if (byte < 0x20 || byte == 0x7F || byte == 0xFF) c = ' ';
  }
  return summary;
}

Expected<InesInfo> readInesInfo(File& image) {
  Expected<InesSummary> summary = readInesSummary(image);
  if (!summary) return summary.error();
  InesInfo info;
  info.prgBanks = summary->prgBanks;
  info.chrBanks = summary->chrBanks;
  info.imageTitle.assign(summary->title.data(), summary->title.size());
  info.headerBytes = summary->headerBytes;
  info.header = std::move(summary->header);
  return info;
}

Status appendBlankFooterIfNone(File& image) {
  const Expected<int64_t> size = fileSize(image);
  if (!size) return size.error();
  InesHeaderBytes header{};
  if (*size >= inesHeaderSize)
    if (Status read = readAt(image, 0, header.data(), header.size()); !read) return read;
  if (hasTitleFooter(*size, hasTrainerBit(header))) return {};
  const std::string blankFooter(titleFooterSize, ' ');
  return writeAt(image, *size, blankFooter.data(), blankFooter.size());
}

Expected<InesInfo> readInesInfoForWriting(File& image) {
  Expected<InesInfo> read = readInesInfo(image);
  if (!read) return read;
  InesInfo& info = *read;
  if (Status decoded = decodeControlBytes(image, info); !decoded) return decoded.error();
  const Expected<int64_t> size = fileSize(image);
  if (!size) return size.error();
  if (hasTitleFooter(*size, hasTrainerBit(info.headerBytes))) return info;
  info.header = decodeHeader(info.headerBytes, static_cast<uint64_t>(*size + titleFooterSize));
  info.prgBanks = bankCount(info.header.prgRom, prgBankSize);
  info.chrBanks = bankCount(info.header.chrRom, chrBankSize);
  info.mapperNumber = static_cast<int16_t>(info.header.mapper);
  info.mapperLine = mapperLineOf(info.header.mapper);
  return info;
}

Status decodeControlBytes(File& image, InesInfo& info) {
  info.mirroringWord = info.batteryWord = info.trainerWord = info.fourScreenWord = wordNone;

  if (Status read = readHeader(image, info.headerBytes, info.header); !read) return read;
  info.control1 = info.headerBytes[6];
  info.control2 = info.headerBytes[7];

  // Bits 4 to 7 of control1 are the low nibble of the mapper number, bits 4
  // to 7 of control2 its next nibble; an NES 2.0 header adds bits 8 to 11.
  int mapper = info.header.mapper;
  info.mapperNumber = static_cast<int16_t>(mapper);

  std::string low = bitDigits(info.control1);
  info.fourScreenWord = flagWord(low[3]);
  info.trainerWord = flagWord(low[2]);
  info.batteryWord = flagWord(low[1]);
  info.mirroringWord = low[0] == '1' ? wordVertical : wordHorizontal;
  info.mapperLine = mapperLineOf(mapper);
  return {};
}
