#include "patch/ups_patch.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char format[] = "UPS";
constexpr size_t magicSize = 4;
constexpr size_t smallestPatch = magicSize + 2 + patchTrailerSize;

// Walks the hunks from checked.bodyStart; with `target` null nothing is
// written. `target` holds the source's bytes (zero past its end) when given.
std::string walkHunks(PatchBytes patch, CheckedPatch& checked, uint8_t* target) {
  const size_t end = checked.bodyEnd;
  // Every byte a hunk changes lies within the longer of the two files; its
  // closing zero may stand one past it.
  const uint64_t covered = std::max(checked.sourceSize, checked.targetSize);
  size_t at = checked.bodyStart;
  uint64_t offset = 0;
  uint32_t steps = 0;
  while (at < end) {
    uint64_t unchanged = 0;
    NumberRead read = readPatchNumber(patch, end, at, unchanged);
    if (read != NumberRead::ok) return patchNumberMessage(format, read);
    if (offset > covered || unchanged > covered - offset)
      return "A UPS hunk starts past the end of the file";
    offset += unchanged;
    for (;;) {
      if (at >= end) return patchNumberMessage(format, NumberRead::endsEarly);
      const uint8_t change = patch[at++];
      if (change == 0) break;
      if (offset >= covered) return "A UPS hunk changes bytes past the end of the file";
      if (target && offset < checked.targetSize) target[offset] ^= change;
      ++offset;
    }
    ++offset;
    ++steps;
  }
  checked.steps = steps;
  return "";
}
}  // namespace

bool isUpsPatch(PatchBytes patch) {
  return patch.size() >= magicSize && std::memcmp(patch.data(), "UPS1", magicSize) == 0;
}

std::string checkUpsPatch(PatchBytes patch, CheckedPatch& checked, uint64_t largestTarget) {
  checked = CheckedPatch{};
  if (!isUpsPatch(patch)) return "The UPS patch does not begin with UPS1";
  std::string problem = checkPatchFrame(patch, format, smallestPatch, checked);
  if (!problem.empty()) return problem;
  const size_t trailer = checked.bodyEnd;

  size_t at = magicSize;
  for (uint64_t* value : {&checked.sourceSize, &checked.targetSize}) {
    NumberRead read = readPatchNumber(patch, trailer, at, *value);
    if (read != NumberRead::ok) return patchNumberMessage(format, read);
  }
  if (checked.targetSize > largestTarget)
    return targetTooLargeMessage(format, checked.targetSize, largestTarget);
  checked.bodyStart = at;
  return walkHunks(patch, checked, nullptr);
}

std::string applyUpsPatch(PatchBytes patch, const CheckedPatch& checked, PatchBytes source,
                          std::span<uint8_t> target) {
  std::string problem = checkApplySizes(checked, source, target);
  if (!problem.empty()) return problem;
  // The source's bytes, zero past its end; the hunks change them.
  const size_t kept = static_cast<size_t>(std::min<uint64_t>(source.size(), target.size()));
  std::copy_n(source.begin(), kept, target.begin());
  std::fill(target.begin() + static_cast<std::ptrdiff_t>(kept), target.end(), uint8_t{0});
  CheckedPatch walked = checked;
  problem = walkHunks(patch, walked, target.data());
  if (!problem.empty()) return problem;
  const uint32_t crc = crc32Of(target);
  if (crc != checked.targetCrc) return targetCrcMessage(crc, checked.targetCrc);
  return "";
}
