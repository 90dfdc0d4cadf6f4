// BPS patches: every action, files kept, grown and shrunk, and damaged
// patches refused with their message before any target exists.
#include "patch/bps_patch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/patch_builders.h"

namespace {
using namespace patch_builders;

Bytes pattern(size_t size, int seed = 0) {
  Bytes bytes(size);
  for (size_t k = 0; k < size; ++k) bytes[k] = patternByte(static_cast<int64_t>(k) * 3 + seed);
  return bytes;
}

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes slice(const Bytes& bytes, size_t start, size_t length) {
  return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(start),
               bytes.begin() + static_cast<std::ptrdiff_t>(start + length));
}

// Checks and applies `patch` to `source`; the target, or the message.
std::string apply(const Bytes& patch, const Bytes& source, Bytes& target, uint32_t* steps = nullptr) {
  CheckedPatch checked;
  std::string problem = checkBpsPatch(patch, checked);
  if (problem.empty()) {
    target.assign(static_cast<size_t>(checked.targetSize), 0xEE);
    problem = applyBpsPatch(patch, checked, source, target);
  }
  if (steps) *steps = checked.steps;
  return problem;
}

const Bytes source = pattern(64);

struct ApplyCase {
  const char* what;
  Bytes target;
  std::vector<BpsStep> steps;
  std::string metadata = "";
};

TEST(BpsPatch, KeepsGrowsAndShrinksWithEveryAction) {
  const Bytes news = {'N', 'E', 'W', '!'};
  const ApplyCase cases[] = {
      {"keep: one SourceRead", source, {{sourceRead, 64}}},
      {"keep, with metadata", source, {{sourceRead, 64}}, "<patch>title</patch>"},
      {"change in place",
       concat({slice(source, 0, 10), news, slice(source, 14, 50)}),
       {{sourceRead, 10}, {targetRead, 4, 0, news}, {sourceRead, 50}}},
      {"grow: a pattern repeated by an overlapping TargetCopy",
       concat({source, {1, 2, 3, 1, 2, 3, 1, 2, 3, 1}}),
       {{sourceRead, 64}, {targetRead, 3, 0, {1, 2, 3}}, {targetCopy, 7, 64}}},
      {"grow: earlier target bytes copied again",
       concat({slice(source, 0, 20), news, slice(source, 0, 20), news}),
       {{sourceRead, 20}, {targetRead, 4, 0, news}, {targetCopy, 24, 0}}},
      {"shrink: source bytes from forwards and backwards",
       concat({slice(source, 40, 8), slice(source, 4, 6), slice(source, 10, 2)}),
       {{sourceCopy, 8, 40}, {sourceCopy, 6, -44}, {sourceCopy, 2, 0}}},
      {"shrink to nothing", {}, {}},
      {"a target that needs no source", news, {{targetRead, 4, 0, news}}},
  };
  for (const ApplyCase& c : cases) {
    Bytes patch = bpsPatchOf(source, c.target, c.steps, c.metadata);
    Bytes target = {0xEE};
    uint32_t steps = 0;
    EXPECT_EQ(apply(patch, source, target, &steps), "") << c.what;
    EXPECT_EQ(target, c.target) << c.what;
    EXPECT_EQ(steps, c.steps.size()) << c.what;
  }
  CheckedPatch checked;
  Bytes patch = bpsPatchOf(source, source, {{sourceRead, 64}}, "<patch>title</patch>");
  ASSERT_EQ(checkBpsPatch(patch, checked), "");
  EXPECT_EQ(checked.sourceSize, 64u);
  EXPECT_EQ(checked.targetSize, 64u);
  EXPECT_EQ(checked.sourceCrc, crcOf(source));
  EXPECT_EQ(std::string(patch.begin() + checked.metadataStart,
                        patch.begin() + checked.metadataStart + checked.metadataSize),
            "<patch>title</patch>");
}

// A plain patch of random changes, insertions and cuts gives the target back.
TEST(BpsPatch, LinearPatchesOfRandomFilesGiveTheTargetBack) {
  std::mt19937 random(1302);
  for (int round = 0; round < 20; ++round) {
    Bytes from = pattern(1000 + 97 * round, round);
    Bytes to = from;
    to.resize(from.size() + (round % 3 == 0 ? 300 : 0) - (round % 3 == 1 ? 200 : 0));
    for (int k = 0; k < 40; ++k) to[random() % to.size()] = static_cast<uint8_t>(random());
    Bytes target;
    ASSERT_EQ(apply(linearBpsPatch(from, to), from, target), "") << round;
    ASSERT_EQ(target, to) << round;
  }
}

// Patches whose own CRC32 is right, so that each reaches the check it is for.
Bytes withBody(const Bytes& body, uint64_t targetSize, uint64_t sourceSize = 64) {
  return bpsPatch(sourceSize, targetSize, "", body, crcOf(source), 0x12345678);
}

Bytes withHeader(const Bytes& headerNumbers) {
  Bytes patch = {'B', 'P', 'S', '1'};
  patch.insert(patch.end(), headerNumbers.begin(), headerNumbers.end());
  appendTrailer(patch, 0, 0);
  return patch;
}

TEST(BpsPatch, DamagedPatchesAreRefusedBeforeAnyTargetExists) {
  const Bytes good = bpsPatchOf(source, source, {{targetRead, 64, 0, source}});
  Bytes cut(good.begin(), good.end() - 5);
  Bytes wrongMagic = good;
  wrongMagic[3] = '2';
  Bytes tooLarge(10, 0x00);  // a number of more than 64 bits
  Bytes wrongCrc = good;
  wrongCrc[wrongCrc.size() - 3] ^= 0x01;
  const uint32_t soundCrc = littleEndian32(good.data() + good.size() - 4);
  const std::string past = "A BPS action writes past the end of the target";
  const std::string pastSource = "A BPS action reads past the end of the source";
  const std::string cutShort = "The BPS patch is cut short";
  struct Case {
    const char* what;
    Bytes patch;
    std::string message;
  } cases[] = {
      {"wrong magic", wrongMagic, "The BPS patch does not begin with BPS1"},
      {"shorter than any patch", {'B', 'P', 'S', '1', 0x80, 0x80, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
       cutShort},
      {"cut short: the CRC32 is read from other bytes", cut,
       "The BPS patch is damaged: its CRC32 is " + crcText(crc32Of(PatchBytes(cut).first(cut.size() - 4))) +
           ", it states " + crcText(littleEndian32(cut.data() + cut.size() - 4))},
      {"wrong patch CRC32", wrongCrc,
       "The BPS patch is damaged: its CRC32 is " + crcText(soundCrc) + ", it states " +
           crcText(soundCrc ^ 0x100)},
      {"source size overflows", withHeader(concat({tooLarge, {0x80, 0x80}})),
       "The BPS patch holds a number too large to be a size or offset"},
      {"sizes cut by the checksums", withHeader({0x80, 0x00, 0x00}), cutShort},
      {"metadata longer than the patch", withHeader({0x80, 0x80, 0x85, 'a', 'b'}),
       "The BPS patch's metadata runs into its checksums"},
      {"a target of 64 GiB", withBody(bpsBody({{targetCopy, uint64_t{64} << 30, 0}}), uint64_t{64} << 30),
       "The BPS patch makes a file of 68719476736 bytes, more than 1073741824"},
      {"SourceRead past the source", withBody(bpsBody({{sourceRead, 65}}), 65), pastSource},
      {"SourceRead past the target", withBody(bpsBody({{sourceRead, 64}}), 63), past},
      {"TargetRead past the target", withBody(bpsBody({{targetRead, 3, 0, {1, 2, 3}}}), 2), past},
      {"TargetRead data cut by the checksums", withBody(concat({bpsBody({{targetRead, 9}}), {1, 2}}), 9),
       cutShort},
      {"SourceCopy before the source", withBody(bpsBody({{sourceCopy, 1, -1}}), 1),
       "A BPS action copies from before the start of a file"},
      {"SourceCopy past the source", withBody(bpsBody({{sourceCopy, 8, 60}}), 8), pastSource},
      {"SourceCopy far past the source", withBody(bpsBody({{sourceCopy, 1, INT64_MAX}}), 1), pastSource},
      {"SourceCopy offset overflows",
       withBody(concat({bpsBody({{sourceRead, 1}}), {0x82}, tooLarge}), 2),
       "The BPS patch holds a number too large to be a size or offset"},
      {"TargetCopy of bytes not yet written", withBody(bpsBody({{targetCopy, 4, 0}}), 4),
       "A BPS action copies target bytes not yet written"},
      {"TargetCopy ahead of what is written",
       withBody(bpsBody({{sourceRead, 4}, {targetCopy, 4, 4}}), 8),
       "A BPS action copies target bytes not yet written"},
      {"TargetCopy before the target", withBody(bpsBody({{sourceRead, 4}, {targetCopy, 4, -1}}), 8),
       "A BPS action copies from before the start of a file"},
      {"actions end before the target", withBody(bpsBody({{sourceRead, 10}}), 11),
       "The BPS patch ends before its target is complete"},
      {"an action after the target is complete", withBody(bpsBody({{sourceRead, 10}, {sourceRead, 1}}), 10),
       past},
  };
  for (const Case& c : cases) {
    CheckedPatch checked;
    EXPECT_EQ(checkBpsPatch(c.patch, checked), c.message) << c.what;
  }
}

TEST(BpsPatch, WrongSourceOrTargetIsRefusedWhenApplied) {
  const Bytes changed = concat({slice(source, 0, 60), {9, 9, 9, 9}});
  const Bytes patch = bpsPatchOf(source, changed, {{sourceRead, 60}, {targetRead, 4, 0, {9, 9, 9, 9}}});
  CheckedPatch checked;
  ASSERT_EQ(checkBpsPatch(patch, checked), "");
  Bytes target(64);
  EXPECT_EQ(applyBpsPatch(patch, checked, slice(source, 0, 63), target),
            "The source has 63 bytes, the patch needs 64");
  Bytes small(63);
  EXPECT_EQ(applyBpsPatch(patch, checked, source, small), "The target has room for 63 bytes, the patch makes 64");
  // A source of the right size but other bytes makes another target: its
  // CRC32 is refused.
  Bytes other = source;
  other[0] ^= 0xFF;
  Bytes wrong = changed;
  wrong[0] ^= 0xFF;
  EXPECT_EQ(applyBpsPatch(patch, checked, other, target),
            "The patched file's CRC32 is " + crcText(crcOf(wrong)) + ", the patch expects " +
                crcText(crcOf(changed)));
}
}  // namespace
