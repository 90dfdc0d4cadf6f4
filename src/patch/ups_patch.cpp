#include "patch/ups_patch.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr char format[] = "UPS";
constexpr size_t magicSize = 4;
constexpr size_t smallestPatch = magicSize + 2 + patchTrailerSize;

// The bytes of the source from `from` to `to`, zero past its end, as they
// stand in the target (up to its size).
void appendSourceBytes(ResultStream& target, PatchBytes source, uint64_t from, uint64_t to) {
  if (from >= to) return;
  const uint64_t held = std::min<uint64_t>(to, source.size());
  if (from < held) appendBytes(target, source.data() + from, static_cast<size_t>(held - from));
  if (to > std::max(from, held)) appendFill(target, 0, static_cast<size_t>(to - std::max(from, held)));
}

// Walks the hunks from checked.bodyStart, every bound checked; with `target`
// given, the result goes into it on the way: the source's bytes up to each
// changed byte, the changed byte XOR its change, nothing past the target's
// end. The rest of the source after the last hunk is the caller's.
std::string walkHunks(PatchBytes patch, CheckedPatch& checked, PatchBytes source, ResultStream* target) {
  const size_t end = checked.bodyEnd;
  // Every byte a hunk changes lies within the longer of the two files; its
  // closing zero may stand one past it.
  const uint64_t covered = std::max(checked.sourceSize, checked.targetSize);
  size_t at = checked.bodyStart;
  uint64_t offset = 0;
  uint32_t steps = 0;
  while (at < end && (target == nullptr || target->error == 0)) {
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
      if (target && offset < checked.targetSize) {
        appendSourceBytes(*target, source, target->made, offset);
        const uint8_t byte = static_cast<uint8_t>((offset < source.size() ? source[offset] : 0) ^ change);
        appendBytes(*target, &byte, 1);
      }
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
  return walkHunks(patch, checked, {}, nullptr);
}

std::string streamUpsPatch(PatchBytes patch, const CheckedPatch& checked, PatchBytes source,
                           ResultStream& target) {
  if (source.size() != checked.sourceSize)
    return checkApplySizes(checked, source, std::span<const uint8_t>());
  // The hunks in order, with the same checks as when the patch was checked.
  CheckedPatch walked = checked;
  std::string problem = walkHunks(patch, walked, source, &target);
  if (!problem.empty()) return problem;
  appendSourceBytes(target, source, target.made, checked.targetSize);
  flushStream(target);
  if (target.error != 0) return "";
  if (target.crc != checked.targetCrc) return targetCrcMessage(target.crc, checked.targetCrc);
  return "";
}

std::string applyUpsPatch(PatchBytes patch, const CheckedPatch& checked, PatchBytes source,
                          std::span<uint8_t> target) {
  std::string problem = checkApplySizes(checked, source, target);
  if (!problem.empty()) return problem;
  ResultStream stream = memoryResultStream(target);
  return streamUpsPatch(patch, checked, source, stream);
}
