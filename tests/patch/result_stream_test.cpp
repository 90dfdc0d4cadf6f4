// Results made piece by piece: whatever the window, the bytes handed on are
// those a whole result in memory would hold, in order, and a TargetCopy
// from behind the window reads back only bytes already handed on.
#include "patch/result_stream.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "patch/bps_patch.h"
#include "patch/ups_patch.h"
#include "support/fixtures.h"
#include "support/patch_builders.h"

namespace {
using namespace patch_builders;

// A stream into `out` with a window of `window` bytes that checks every
// write follows the one before and every read back lies in what was written.
struct Recorder {
  Bytes out;
  int readBacks = 0;
  bool inOrder = true;
  int failOnWrite = 0;  // the write that fails, 0 for none
  int writes = 0;

  ResultStream stream(size_t window) {
    return ResultStream(
        window,
        [this](uint64_t offset, const uint8_t* bytes, size_t count) {
          if (++writes == failOnWrite) return 101;
          inOrder = inOrder && offset == out.size();
          out.insert(out.end(), bytes, bytes + count);
          return 0;
        },
        [this](uint64_t offset, uint8_t* bytes, size_t count) {
          ++readBacks;
          if (offset + count > out.size()) return 100;
          std::copy_n(out.begin() + static_cast<std::ptrdiff_t>(offset), count, bytes);
          return 0;
        });
  }
};

Bytes sourceBytes() {
  Bytes bytes(50);
  for (size_t k = 0; k < bytes.size(); ++k) bytes[k] = patternByte(static_cast<int64_t>(k));
  return bytes;
}

// TargetRead, an overlapping TargetCopy that repeats it, a SourceCopy and a
// TargetCopy from far back.
Bytes expectedTarget(const Bytes& source) {
  Bytes target = bytesOf("ABCDEFGHIJ");
  for (size_t k = 0; k < 100; ++k) target.push_back(target[k % 10]);
  target.insert(target.end(), source.begin() + 5, source.begin() + 25);
  for (size_t k = 3; k < 33; ++k) target.push_back(target[k]);
  return target;
}

// The BPS patch that makes expectedTarget(source): every action, and target
// copies that reach back past the window.
Bytes bpsPatchOfExpectedTarget(const Bytes& source, const Bytes& target) {
  return bpsPatchOf(source, target,
                    {{targetRead, 10, 0, bytesOf("ABCDEFGHIJ")},
                     {targetCopy, 100, 0},
                     {sourceCopy, 20, 5},
                     {targetCopy, 30, 3 - 100}});
}

TEST(ResultStream, EveryWindowMakesTheSameBpsResult) {
  const Bytes source = sourceBytes();
  const Bytes target = expectedTarget(source);
  const Bytes patch = bpsPatchOfExpectedTarget(source, target);
  CheckedPatch checked;
  ASSERT_EQ(checkBpsPatch(patch, checked), "");
  for (size_t window : {size_t{1}, size_t{3}, size_t{7}, size_t{64}, size_t{4096}}) {
    SCOPED_TRACE(window);
    Recorder recorder;
    ResultStream stream = recorder.stream(window);
    EXPECT_EQ(streamBpsPatch(patch, checked, source, stream), "");
    EXPECT_EQ(stream.error, 0);
    EXPECT_EQ(recorder.out, target);
    EXPECT_TRUE(recorder.inOrder);
    EXPECT_EQ(stream.made, target.size());
    if (window < 64) {
      EXPECT_GT(recorder.readBacks, 0);
    }
  }
  // The whole result in memory, as the tests of the format make it.
  Bytes made(target.size(), 0xEE);
  EXPECT_EQ(applyBpsPatch(patch, checked, source, made), "");
  EXPECT_EQ(made, target);
}

TEST(ResultStream, EveryWindowMakesTheSameUpsResult) {
  const Bytes source = sourceBytes();
  for (size_t targetSize : {size_t{50}, size_t{20}, size_t{90}}) {
    Bytes target(targetSize, 0);
    for (size_t k = 0; k < targetSize; ++k) target[k] = k < source.size() ? source[k] : 0;
    for (size_t k = 2; k < targetSize; k += 9) target[k] ^= static_cast<uint8_t>(k + 1);
    const Bytes patch = upsPatchOf(source, target);
    CheckedPatch checked;
    ASSERT_EQ(checkUpsPatch(patch, checked), "");
    for (size_t window : {size_t{1}, size_t{5}, size_t{4096}}) {
      SCOPED_TRACE(std::to_string(targetSize) + " bytes, window " + std::to_string(window));
      Recorder recorder;
      ResultStream stream = recorder.stream(window);
      EXPECT_EQ(streamUpsPatch(patch, checked, source, stream), "");
      EXPECT_EQ(recorder.out, target);
      EXPECT_TRUE(recorder.inOrder);
    }
  }
}

TEST(ResultStream, AFailedWriteStopsTheResultAndAWrongCrcIsSaid) {
  const Bytes source = sourceBytes();
  const Bytes target = expectedTarget(source);
  const Bytes patch = bpsPatchOfExpectedTarget(source, target);
  CheckedPatch checked;
  ASSERT_EQ(checkBpsPatch(patch, checked), "");
  Recorder failing;
  failing.failOnWrite = 2;
  ResultStream stream = failing.stream(16);
  EXPECT_EQ(streamBpsPatch(patch, checked, source, stream), "");
  EXPECT_EQ(stream.error, 101);
  EXPECT_EQ(failing.out.size(), 16u);  // nothing after the failed write

  // The same actions against another target's CRC32: made, then refused.
  const Bytes wrong = bpsPatch(source.size(), target.size(), "",
                               bpsBody({{targetRead, 10, 0, bytesOf("ABCDEFGHIJ")},
                                        {targetCopy, 100, 0},
                                        {sourceCopy, 20, 5},
                                        {targetCopy, 30, 3 - 100}}),
                               crcOf(source), crcOf(source));
  ASSERT_EQ(checkBpsPatch(wrong, checked), "");
  Recorder recorder;
  ResultStream made = recorder.stream(16);
  EXPECT_NE(streamBpsPatch(wrong, checked, source, made).find("CRC32"), std::string::npos);
}
}  // namespace
