// The UPS reader over arbitrary bytes, cut as the BPS target cuts its input:
// a mode byte (bit 0: put the right CRC32 over the patch), two bytes for the
// source's length, the source, the patch.
//
// Properties: a patch is refused with one short line, or is sound and
// applies to any source of its stated size without reading or writing out
// of bounds, giving a target of the stated size or refusing only its CRC32;
// and the patch made here from the source to the patch bytes gives them back.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "in_process_run.h"
#include "patch/ups_patch.h"
#include "support/patch_builders.h"

namespace {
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
  const std::string problem = checkUpsPatch(patch, checked, largestFuzzedTarget);
  if (!problem.empty()) {
    requireOneLine(problem);
  } else {
    require(checked.targetSize <= largestFuzzedTarget, "a target above the limit is refused");
    require(checked.bodyStart <= checked.bodyEnd && checked.bodyEnd + 12 == patch.size(),
            "the hunks lie between the header and the checksums");
    if (checked.sourceSize <= largestFuzzedTarget) {
      std::vector<uint8_t> sized = source;
      sized.resize(static_cast<size_t>(checked.sourceSize), 0x5A);
      std::vector<uint8_t> target(static_cast<size_t>(checked.targetSize));
      const std::string applied = applyUpsPatch(patch, checked, sized, target);
      if (applied.empty())
        require(patch_builders::crcOf(target) == checked.targetCrc, "a target made has the stated CRC32");
      else
        require(applied.rfind("The patched file's CRC32 is ", 0) == 0,
                "a sound patch on a source of its size is refused for the target's CRC32 only");
    }
  }

  std::vector<uint8_t> made(patch.size());
  const std::vector<uint8_t> diff = patch_builders::upsPatchOf(source, patch);
  CheckedPatch diffChecked;
  require(checkUpsPatch(diff, diffChecked, largestFuzzedTarget).empty() &&
              applyUpsPatch(diff, diffChecked, source, made).empty() && made == patch,
          "the patch from the source to any bytes gives those bytes");
  return 0;
}
