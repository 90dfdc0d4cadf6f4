// What the fuzz targets found in the system, kept as plain cases (the
// inputs themselves are under fuzz/regressions/ as well).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {
// An image shorter than its header says: the title cannot go over the last
// 128 bytes, which are ROM data by the header, so the editor appends a
// footer for it. Saving again writes that same footer; each save used to
// append one more.
TEST(FuzzFindings, EverySaveOfANewTitleWritesTheOneFooterTheEditorAppended) {
  Scratch scratch;
  std::vector<uint8_t> image = {'N', 'E', 'S', 0x1A, 8, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  image.resize(16 + 1000, 0x5A);  // eight PRG and four CHR banks claimed, 1000 bytes there
  scratch.write("GAME.NES", image);
  // Saved four times (s does not blank the name as S does in the Name field).
  const std::string down = "\x1b[B", insert = "\x1b[2~";
  RunResult result = scratch.run({"e", "GAME.NES"}, down + down + insert + "TITLE\r" + "sss" + "W");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorText, "");
  auto expected = image;
  auto footer = footerOf("TITLE");
  expected.insert(expected.end(), footer.begin(), footer.end());
  auto after = scratch.read("GAME.NES");
  EXPECT_EQ(after.size(), expected.size());
  EXPECT_EQ(after, expected);
}

// An NES 2.0 header whose ROM (1 + 1 bytes in the exponent form) fits only
// once the blank footer is appended: the control bytes decoded before the
// footer read it as archaic, the header read after it as NES 2.0 (the model's
// target found the two disagreeing). The editor decodes the control bytes
// again after the footer, so it shows the 12-bit mapper and W writes the
// header as it was.
TEST(FuzzFindings, Nes20HeaderThatFitsOnlyAfterTheFooterIsEditedAsNes20) {
  Scratch scratch;
  const std::vector<uint8_t> header = {'N', 'E', 'S', 0x1A, 0x00, 0x00, 0x1B, 0x5B,
                                       0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00};
  scratch.write("GAME.NES", header);
  RunResult result = scratch.run({"e", "GAME.NES"}, "\x1b[B\x1b[B\x1b[BW");
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.textAt(17, 8, 23), "3921 - (Unknown Mapper)");
  auto expected = header;
  expected.resize(16 + 128, ' ');
  EXPECT_EQ(scratch.read("GAME.NES"), expected);
}
}  // namespace
