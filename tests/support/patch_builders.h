// BPS and UPS patches put together in the tests, the bench and the fuzz
// corpus: numbers, actions, and the three CRC32s (zlib's, computed here so
// that a patch can also be given wrong ones on purpose).
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace patch_builders {
using Bytes = std::vector<uint8_t>;

inline uint32_t crcOf(const Bytes& bytes) {
  return static_cast<uint32_t>(crc32_z(0L, bytes.data(), bytes.size()));
}

inline void appendNumber(Bytes& out, uint64_t value) {
  for (;;) {
    const uint8_t low = value & 0x7F;
    value >>= 7;
    if (value == 0) {
      out.push_back(0x80 | low);
      return;
    }
    out.push_back(low);
    --value;
  }
}

inline void appendLittleEndian32(Bytes& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

// The three CRC32s: the source's, the target's, then the patch's own over
// everything before it (plus `patchCrcError`, to damage it on purpose).
inline void appendTrailer(Bytes& patch, uint32_t sourceCrc, uint32_t targetCrc, uint32_t patchCrcError = 0) {
  appendLittleEndian32(patch, sourceCrc);
  appendLittleEndian32(patch, targetCrc);
  appendLittleEndian32(patch, crcOf(patch) ^ patchCrcError);
}

// BPS actions, appended to a patch body.
enum BpsKind : uint8_t { sourceRead = 0, targetRead = 1, sourceCopy = 2, targetCopy = 3 };

inline void appendAction(Bytes& body, BpsKind kind, uint64_t length) {
  appendNumber(body, ((length - 1) << 2) | kind);
}
inline void appendSignedNumber(Bytes& body, int64_t relative) {
  const uint64_t magnitude = relative < 0 ? static_cast<uint64_t>(-relative) : static_cast<uint64_t>(relative);
  appendNumber(body, (magnitude << 1) | (relative < 0 ? 1 : 0));
}

struct BpsStep {
  BpsKind kind;
  uint64_t length;
  int64_t relative = 0;  // the copies: how far the read position moves first
  Bytes data = {};       // TargetRead: the bytes
};

inline Bytes bpsBody(const std::vector<BpsStep>& steps) {
  Bytes body;
  for (const BpsStep& s : steps) {
    appendAction(body, s.kind, s.length);
    if (s.kind == targetRead) body.insert(body.end(), s.data.begin(), s.data.end());
    if (s.kind == sourceCopy || s.kind == targetCopy) appendSignedNumber(body, s.relative);
  }
  return body;
}

inline Bytes bpsPatch(uint64_t sourceSize, uint64_t targetSize, const std::string& metadata,
                      const Bytes& body, uint32_t sourceCrc, uint32_t targetCrc, uint32_t patchCrcError = 0) {
  Bytes patch = {'B', 'P', 'S', '1'};
  appendNumber(patch, sourceSize);
  appendNumber(patch, targetSize);
  appendNumber(patch, metadata.size());
  patch.insert(patch.end(), metadata.begin(), metadata.end());
  patch.insert(patch.end(), body.begin(), body.end());
  appendTrailer(patch, sourceCrc, targetCrc, patchCrcError);
  return patch;
}

// A BPS patch of `steps` from `source` to `target`, with their true CRC32s.
inline Bytes bpsPatchOf(const Bytes& source, const Bytes& target, const std::vector<BpsStep>& steps,
                        const std::string& metadata = "") {
  return bpsPatch(source.size(), target.size(), metadata, bpsBody(steps), crcOf(source), crcOf(target));
}

// The plainest BPS patch from `source` to `target`: SourceRead where the
// bytes agree, TargetRead where they do not.
inline Bytes linearBpsPatch(const Bytes& source, const Bytes& target) {
  std::vector<BpsStep> steps;
  for (size_t k = 0; k < target.size();) {
    const bool same = k < source.size() && source[k] == target[k];
    size_t run = k;
    while (run < target.size() && (run < source.size() && source[run] == target[run]) == same) ++run;
    if (same)
      steps.push_back({sourceRead, run - k});
    else
      steps.push_back({targetRead, run - k, 0, Bytes(target.begin() + k, target.begin() + run)});
    k = run;
  }
  return bpsPatchOf(source, target, steps);
}

inline Bytes upsPatch(uint64_t sourceSize, uint64_t targetSize, const Bytes& body, uint32_t sourceCrc,
                      uint32_t targetCrc, uint32_t patchCrcError = 0) {
  Bytes patch = {'U', 'P', 'S', '1'};
  appendNumber(patch, sourceSize);
  appendNumber(patch, targetSize);
  patch.insert(patch.end(), body.begin(), body.end());
  appendTrailer(patch, sourceCrc, targetCrc, patchCrcError);
  return patch;
}

// The UPS patch from `source` to `target`, both read as followed by zeros,
// over the longer of the two.
inline Bytes upsPatchOf(const Bytes& source, const Bytes& target) {
  const size_t covered = std::max(source.size(), target.size());
  auto at = [](const Bytes& b, size_t k) -> uint8_t { return k < b.size() ? b[k] : 0; };
  Bytes body;
  size_t last = 0;  // the first byte after the previous hunk
  for (size_t k = 0; k < covered;) {
    if (at(source, k) == at(target, k)) {
      ++k;
      continue;
    }
    appendNumber(body, k - last);
    while (k < covered && at(source, k) != at(target, k)) {
      body.push_back(at(source, k) ^ at(target, k));
      ++k;
    }
    body.push_back(0);
    last = ++k;
  }
  return upsPatch(source.size(), target.size(), body, crcOf(source), crcOf(target));
}
}  // namespace patch_builders
