// Patches in the IPS format, read and applied over bytes in memory.
//
// A patch is the text "PATCH", records, and the end marker "EOF" where the
// next record's offset would stand. A record is a 3-byte target offset and a
// 2-byte data size (both most significant byte first) and that many bytes; a
// data size of 0 introduces a run-length record: a 2-byte count and one fill
// byte, written count times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One record as it stands in the patch's bytes. Data records point into the
// patch's bytes instead of holding a copy.
struct IpsRecord {
  uint32_t offset = 0;     // where the bytes go in the target
  uint32_t length = 0;     // bytes written to the target
  bool runLength = false;  // length copies of `fill`, not patch data
  uint8_t fill = 0;
  size_t dataStart = 0;    // a data record's first byte in the patch
};

enum class IpsStep { record, endMarker, needMore };

// Reads the record or end marker at `position` of the patch bytes loaded so
// far and moves `position` past it. needMore: the bytes end inside it, and
// `position` stays where it was.
IpsStep nextIpsStep(const std::vector<uint8_t>& bytes, size_t& position, IpsRecord& record);

// The target's bytes are patched a window at a time, the records grouped by
// the window they fall in: a window small enough to stay in the processor's
// cache keeps 100 000 scattered records cheap, however the patch orders them.
inline constexpr int64_t ipsWindowSize = 256 * 1024;

// The part of a record that falls in one window.
struct IpsPiece {
  uint32_t start = 0;      // where it goes in the target
  uint16_t length = 0;
  bool runLength = false;  // `length` copies of `fill`, not patch data
  uint8_t fill = 0;
  size_t dataStart = 0;    // a plain record's bytes for this piece, in the patch
};

// One window: the bytes from the first to the last that its records write,
// and the pieces of those records, in patch order, so that a later record
// still wins over an earlier one.
struct IpsWindow {
  int64_t start = 0;
  int64_t end = 0;
  size_t firstPiece = 0;       // in IpsPlan::pieces
  size_t pieceCount = 0;
  uint32_t recordsEnding = 0;  // records whose last byte is in this window
};

// The records of a whole patch grouped by window, in target order.
struct IpsPlan {
  std::vector<IpsWindow> windows;
  std::vector<IpsPiece> pieces;
  uint32_t recordCount = 0;   // every record, those that write nothing included
  uint32_t emptyRecords = 0;  // run-length records of 0 bytes
};

// Groups the records of `patch`, which holds "PATCH", the records and the
// end marker (the caller has checked that it is complete).
IpsPlan planIpsPatch(const std::vector<uint8_t>& patch);
// Writes the window's pieces, in patch order, into `bytes`: the target's
// bytes from window.start to window.end.
void patchWindow(const std::vector<uint8_t>& patch, const IpsPlan& plan, const IpsWindow& window,
                 uint8_t* bytes);

// Finds the end marker of a whole patch (from the end of "PATCH"): true and
// the offset just after it, or false when the bytes end before it.
bool findIpsEndMarker(const std::vector<uint8_t>& patch, size_t& afterMarker);

// True when writing the window's pieces would change any of `bytes` (the
// target's bytes from window.start to window.end): a patch applied a second
// time changes nothing, and the file need not be written again.
bool windowChanges(const std::vector<uint8_t>& patch, const IpsPlan& plan, const IpsWindow& window,
                   const uint8_t* bytes);
