// The BPS reader over arbitrary bytes. The input's first byte chooses the
// mode (bit 0: put the right CRC32 over the patch, so that the fuzzer gets
// past it to the numbers and actions), its next two how many of the rest
// are the source; the patch is what remains.
//
// Properties: a patch is refused with one short line, or is sound and
// applies to any source of its stated size without reading or writing out
// of bounds, giving a target of the stated size or refusing only its CRC32;
// and a plain patch made here from the source to the patch bytes gives them
// back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "in_process_run.h"
#include "patch/bps_patch.h"
#include "support/patch_builders.h"

namespace {
// Far below the program's own limit: a fuzzed target is held in memory.
constexpr uint64_t largestFuzzedTarget = 1 << 20;

void requireOneLine(const std::string& message) {
  require(!message.empty() && message.size() <= 80 && message.find('\n') == std::string::npos,
          "a refusal is one line that fits the screen");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3 || size > (1 << 20)) return 0;
  const bool fixCrc = data[0] & 1;
  const size_t sourceLength = std::min<size_t>((size_t{data[1]} << 8 | data[2]), size - 3);
  const std::vector<uint8_t> source(data + 3, data + 3 + sourceLength);
  std::vector<uint8_t> patch(data + 3 + sourceLength, data + size);
  if (fixCrc && patch.size() >= 4) {
    patch.resize(patch.size() - 4);
    patch_builders::appendLittleEndian32(patch, patch_builders::crcOf(patch));
  }

  CheckedPatch checked;
  const std::string problem = checkBpsPatch(patch, checked, largestFuzzedTarget);
  if (!problem.empty()) {
    requireOneLine(problem);
  } else {
    require(checked.targetSize <= largestFuzzedTarget, "a target above the limit is refused");
    require(checked.bodyStart <= checked.bodyEnd && checked.bodyEnd + 12 == patch.size(),
            "the actions lie between the header and the checksums");
    require(checked.metadataStart + checked.metadataSize == checked.bodyStart, "the metadata ends where the actions start");
    if (checked.sourceSize <= largestFuzzedTarget) {
      std::vector<uint8_t> sized = source;
      sized.resize(static_cast<size_t>(checked.sourceSize), 0x5A);
      std::vector<uint8_t> target(static_cast<size_t>(checked.targetSize));
      const std::string applied = applyBpsPatch(patch, checked, sized, target);
      if (applied.empty())
        require(patch_builders::crcOf(target) == checked.targetCrc, "a target made has the stated CRC32");
      else
        require(applied.rfind("The patched file's CRC32 is ", 0) == 0,
                "a sound patch on a source of its size is refused for the target's CRC32 only");
    }
  }

  std::vector<uint8_t> made(patch.size());
  const std::vector<uint8_t> plain = patch_builders::linearBpsPatch(source, patch);
  CheckedPatch plainChecked;
  require(checkBpsPatch(plain, plainChecked, largestFuzzedTarget).empty() &&
              applyBpsPatch(plain, plainChecked, source, made).empty() && made == patch,
          "a plain patch from the source to any bytes gives those bytes");
  return 0;
}
