// The forms in which people hold the file a BPS or UPS patch was made for.
// A patch states its source's size and CRC32; when the file as it is does
// not match, the file may still hold that source inside it:
//   - behind a 16-byte iNES header, when the patch was made for the ROM
//     without one;
//   - before 128 blanks at its end, the empty title footer that this program
//     appends to an image that has none.
// The patch is then applied to that part; the header stays in front of the
// result unchanged, and the blank footer is left off.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

enum class SourceForm { asItIs, withoutHeader, withoutFooter, withoutHeaderAndFooter };

struct SourceMatch {
  bool found = false;
  SourceForm form = SourceForm::asItIs;
  size_t start = 0;     // the source's first byte in the file; bytes before it are kept
  size_t length = 0;    // the source's length
  uint32_t fileCrc = 0; // the CRC32 of the whole file, for the message when nothing matched
};

inline constexpr size_t inesHeaderSize = 16;
inline constexpr size_t blankFooterSize = 128;

// Tries the forms in the order above (the file as it is first) and returns
// the first whose size and CRC32 are the patch's; the CRC32 of a form is
// computed only when its size fits.
// True when `file` begins with a whole iNES header ("NES", 0x1A, 16 bytes).
bool hasInesHeader(std::span<const uint8_t> file);

SourceMatch matchSource(std::span<const uint8_t> file, uint64_t sourceSize, uint32_t sourceCrc);
