// What follows the end marker "EOF" of an IPS patch. Exactly three bytes
// there are a length, most significant byte first, to which the patched file
// is cut: the way IPS patches make a file shorter. Any other number of bytes
// after the marker is ignored (and reported), as the patch format without
// that field ignores them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct IpsEnding {
  bool truncates = false;      // three bytes: a length
  uint32_t length = 0;         // the length they give
  size_t ignoredBytes = 0;     // any other count of bytes after the marker
};

IpsEnding readIpsEnding(std::span<const uint8_t> afterMarker);

// The patched file's length once the ending is applied: `patchedLength` is
// the file's length after its records (the old length, or the end of a
// record past it); `recordsEnd` is the furthest byte any record writes, so
// that a cut never removes bytes the patch has just written. A length at or
// above the patched length changes nothing: the field only cuts.
uint64_t ipsResultLength(uint64_t patchedLength, uint64_t recordsEnd, const IpsEnding& ending);
