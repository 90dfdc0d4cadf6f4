// UPS patches: files kept, changed, grown and shrunk, and damaged patches
// refused with their message before any target exists.
#include "patch/ups_patch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/patch_builders.h"

namespace {
using namespace patch_builders;

// Bytes that are never zero, so that the hunks a change makes can be counted.
Bytes pattern(size_t size, int seed = 0) {
  Bytes bytes(size);
  for (size_t k = 0; k < size; ++k) bytes[k] = patternByte(static_cast<int64_t>(k) * 5 + seed) | 1;
  return bytes;
}

std::string apply(const Bytes& patch, const Bytes& source, Bytes& target, uint32_t* steps = nullptr) {
  CheckedPatch checked;
  std::string problem = checkUpsPatch(patch, checked);
  if (problem.empty()) {
    target.assign(static_cast<size_t>(checked.targetSize), 0xEE);
    problem = applyUpsPatch(patch, checked, source, target);
  }
  if (steps) *steps = checked.steps;
  return problem;
}

TEST(UpsPatch, KeepsChangesGrowsAndShrinks) {
  const Bytes source = pattern(300);
  Bytes changed = source;
  changed[0] ^= 1;             // a hunk at the very start
  changed[100] ^= 0x5A;
  changed[101] ^= 0xA5;
  changed[299] ^= 0x80;        // and one at the very end: its closing zero lies past the file
  Bytes grown = source;
  grown.insert(grown.end(), {0, 0, 7, 0, 0});  // zeros past the source need no hunk bytes
  Bytes shrunk(source.begin(), source.begin() + 120);
  shrunk[5] = 0xAB;
  struct Case {
    const char* what;
    Bytes target;
    uint32_t hunks;
  } cases[] = {
      {"keep", source, 0},
      {"change", changed, 3},
      {"grow", grown, 1},
      {"shrink", shrunk, 2},  // the bytes past the target's end are a hunk of their own
      {"shrink to nothing", {}, 1},
  };
  for (const Case& c : cases) {
    const Bytes patch = upsPatchOf(source, c.target);
    Bytes target = {0xEE};
    uint32_t steps = 99;
    EXPECT_EQ(apply(patch, source, target, &steps), "") << c.what;
    EXPECT_EQ(target, c.target) << c.what;
    EXPECT_EQ(steps, c.hunks) << c.what;
  }
}

TEST(UpsPatch, RandomChangesGiveTheTargetBack) {
  std::mt19937 random(1303);
  for (int round = 0; round < 20; ++round) {
    const Bytes from = pattern(500 + 31 * round, round);
    Bytes to = from;
    to.resize(from.size() + (round % 3 == 0 ? 90 : 0) - (round % 3 == 1 ? 70 : 0), 0x3C);
    for (int k = 0; k < 30; ++k) to[random() % to.size()] = static_cast<uint8_t>(random());
    Bytes target;
    ASSERT_EQ(apply(upsPatchOf(from, to), from, target), "") << round;
    ASSERT_EQ(target, to) << round;
  }
}

TEST(UpsPatch, DamagedPatchesAreRefusedBeforeAnyTargetExists) {
  const Bytes source = pattern(16);
  const Bytes good = upsPatchOf(source, Bytes(16, 1));
  Bytes wrongMagic = good;
  wrongMagic[0] = 'B';
  Bytes cut(good.begin(), good.end() - 1);
  Bytes wrongCrc = good;
  wrongCrc[wrongCrc.size() - 1] ^= 0x40;
  const uint32_t soundCrc = littleEndian32(good.data() + good.size() - 4);
  auto withBody = [&](const Bytes& body, uint64_t targetSize, uint64_t sourceSize = 16) {
    return upsPatch(sourceSize, targetSize, body, crcOf(source), 0);
  };
  Bytes overflowing = {'U', 'P', 'S', '1', 0x90};
  overflowing.insert(overflowing.end(), 10, 0x00);
  overflowing.push_back(0x80);
  appendTrailer(overflowing, 0, 0);
  const std::string cutShort = "The UPS patch is cut short";
  const std::string tooLarge = "The UPS patch holds a number too large to be a size or offset";
  struct Case {
    const char* what;
    Bytes patch;
    std::string message;
  } cases[] = {
      {"wrong magic", wrongMagic, "The UPS patch does not begin with UPS1"},
      {"shorter than any patch", {'U', 'P', 'S', '1', 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, cutShort},
      {"cut short: the CRC32 is read from other bytes", cut,
       "The UPS patch is damaged: its CRC32 is " + crcText(crc32Of(PatchBytes(cut).first(cut.size() - 4))) +
           ", it states " + crcText(littleEndian32(cut.data() + cut.size() - 4))},
      {"wrong patch CRC32", wrongCrc,
       "The UPS patch is damaged: its CRC32 is " + crcText(soundCrc) + ", it states " +
           crcText(soundCrc ^ 0x40000000)},
      {"target size overflows", overflowing, tooLarge},
      {"a target of 64 GiB", withBody({}, uint64_t{64} << 30),
       "The UPS patch makes a file of 68719476736 bytes, more than 1073741824"},
      {"hunk skips past the file", withBody({0x91, 0x01, 0x00}, 16),
       "A UPS hunk starts past the end of the file"},
      {"hunk changes past the file", withBody({0x8F, 0x01, 0x01, 0x00}, 16),
       "A UPS hunk changes bytes past the end of the file"},
      {"a hunk after one closed past the file", withBody({0x8F, 0x01, 0x00, 0x80, 0x00}, 16),
       "A UPS hunk starts past the end of the file"},
      {"XOR bytes without their closing zero", withBody({0x80, 0x01, 0x02}, 16), cutShort},
      {"skip cut by the checksums", withBody({0x00}, 16), cutShort},
      {"skip overflows", withBody(Bytes(10, 0x00), 16), tooLarge},
  };
  for (const Case& c : cases) {
    CheckedPatch checked;
    EXPECT_EQ(checkUpsPatch(c.patch, checked), c.message) << c.what;
  }
}

TEST(UpsPatch, WrongSourceOrTargetIsRefusedWhenApplied) {
  const Bytes source = pattern(40);
  Bytes changed = source;
  changed[7] ^= 0x11;
  const Bytes patch = upsPatchOf(source, changed);
  CheckedPatch checked;
  ASSERT_EQ(checkUpsPatch(patch, checked), "");
  Bytes target(40);
  EXPECT_EQ(applyUpsPatch(patch, checked, Bytes(41, 0), target), "The source has 41 bytes, the patch needs 40");
  Bytes large(41);
  EXPECT_EQ(applyUpsPatch(patch, checked, source, large), "The target has room for 41 bytes, the patch makes 40");
  Bytes other = source;
  other[30] ^= 1;
  Bytes wrong = changed;
  wrong[30] ^= 1;
  EXPECT_EQ(applyUpsPatch(patch, checked, other, target),
            "The patched file's CRC32 is " + crcText(crcOf(wrong)) + ", the patch expects " +
                crcText(crcOf(changed)));
}
}  // namespace
