#include "patch/ips_ending.h"

#include <algorithm>

IpsEnding readIpsEnding(std::span<const uint8_t> afterMarker) {
  IpsEnding ending;
  if (afterMarker.size() == 3) {
    ending.truncates = true;
    ending.length = (uint32_t{afterMarker[0]} << 16) | (uint32_t{afterMarker[1]} << 8) | afterMarker[2];
  } else {
    ending.ignoredBytes = afterMarker.size();
  }
  return ending;
}

uint64_t ipsResultLength(uint64_t patchedLength, uint64_t recordsEnd, const IpsEnding& ending) {
  if (!ending.truncates || ending.length >= patchedLength) return patchedLength;
  return std::max<uint64_t>(ending.length, recordsEnd);
}
