// The forms of a file in which a patch's source is looked for: as it is,
// without its iNES header, without a blank title footer, without both.
#include "patch/source_forms.h"

#include <gtest/gtest.h>

#include <vector>

#include "patch/patch_format.h"
#include "support/fixtures.h"
#include "support/patch_builders.h"

namespace {
using patch_builders::Bytes;
using patch_builders::crcOf;

Bytes concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(SourceForms, EachFormIsFoundAndOnlyWhereItFits) {
  Bytes rom(8192);
  for (size_t k = 0; k < rom.size(); ++k) rom[k] = patternByte(static_cast<int64_t>(k));
  const Bytes header = {'N', 'E', 'S', 0x1A, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const Bytes blanks(128, ' ');
  Bytes titled = footerOf("SOME GAME");
  Bytes noMagic = header;
  noMagic[3] = 0x1B;
  struct Case {
    const char* what;
    Bytes file;
    bool found;
    SourceForm form;
    size_t start;
  } cases[] = {
      {"the file as it is", rom, true, SourceForm::asItIs, 0},
      {"behind an iNES header", concat({header, rom}), true, SourceForm::withoutHeader, 16},
      {"before a blank footer", concat({rom, blanks}), true, SourceForm::withoutFooter, 0},
      {"between header and blank footer", concat({header, rom, blanks}), true,
       SourceForm::withoutHeaderAndFooter, 16},
      {"a footer with a title is not taken off", concat({header, rom, titled}), false, SourceForm::asItIs, 0},
      {"16 bytes that are no iNES header", concat({noMagic, rom}), false, SourceForm::asItIs, 0},
      {"another file of the same size", concat({Bytes{1}, Bytes(rom.begin() + 1, rom.end())}), false,
       SourceForm::asItIs, 0},
      {"a file shorter than a footer", Bytes(20, ' '), false, SourceForm::asItIs, 0},
  };
  for (const Case& c : cases) {
    const SourceMatch match = matchSource(c.file, rom.size(), crcOf(rom));
    EXPECT_EQ(match.found, c.found) << c.what;
    EXPECT_EQ(match.fileCrc, crcOf(c.file)) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(match.form, c.form) << c.what;
    EXPECT_EQ(match.start, c.start) << c.what;
    EXPECT_EQ(match.length, rom.size()) << c.what;
  }
}

// A source that is itself headed, or ends in blanks, is taken as it is:
// the file as it is comes first.
TEST(SourceForms, TheFileAsItIsComesFirst) {
  Bytes headed = {'N', 'E', 'S', 0x1A, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  headed.resize(16 + 256 + 128, ' ');
  SourceMatch match = matchSource(headed, headed.size(), crcOf(headed));
  ASSERT_TRUE(match.found);
  EXPECT_EQ(match.form, SourceForm::asItIs);
  const Bytes body(headed.begin() + 16, headed.end());
  match = matchSource(headed, body.size(), crcOf(body));
  ASSERT_TRUE(match.found);
  EXPECT_EQ(match.form, SourceForm::withoutHeader);
}
}  // namespace
