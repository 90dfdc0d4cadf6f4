// What follows an IPS patch's end marker: a truncation length, or bytes
// that are ignored.
#include "patch/ips_ending.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
TEST(IpsEnding, ThreeBytesCutTheFileOtherCountsAreIgnored) {
  struct Case {
    const char* what;
    std::vector<uint8_t> after;
    uint64_t patchedLength;
    uint64_t recordsEnd;
    uint64_t resultLength;
    size_t ignored;
  } cases[] = {
      {"nothing after the marker", {}, 40976, 300, 40976, 0},
      {"cut below the patched length", {0x00, 0xA0, 0x00}, 40976, 300, 40960, 0},
      {"cut to nothing", {0x00, 0x00, 0x00}, 5000, 0, 0, 0},
      {"never below the last record's end", {0x00, 0x00, 0x10}, 40976, 300, 300, 0},
      {"at the patched length: nothing changes", {0x00, 0xA0, 0x10}, 40976, 300, 40976, 0},
      {"above it: the field never grows the file", {0xFF, 0xFF, 0xFF}, 40976, 300, 40976, 0},
      {"one byte", {0x00}, 40976, 300, 40976, 1},
      {"two bytes", {0x00, 0x10}, 40976, 300, 40976, 2},
      {"four bytes", {0x00, 0x00, 0x10, 0x00}, 40976, 300, 40976, 4},
      {"a whole record", {0x00, 0x00, 0x01, 0x00, 0x01, 0x41, 'E', 'O', 'F'}, 40976, 300, 40976, 9},
  };
  for (const Case& c : cases) {
    const IpsEnding ending = readIpsEnding(c.after);
    EXPECT_EQ(ending.truncates, c.after.size() == 3) << c.what;
    EXPECT_EQ(ending.ignoredBytes, c.ignored) << c.what;
    EXPECT_EQ(ipsResultLength(c.patchedLength, c.recordsEnd, ending), c.resultLength) << c.what;
  }
  EXPECT_EQ(readIpsEnding(std::vector<uint8_t>{0x01, 0x80, 0x00}).length, 98304u);
}
}  // namespace
