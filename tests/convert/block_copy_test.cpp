// The output files of the conversions: a conversion never replaces the image
// it is reading, whatever the case of the names.
#include "convert/block_copy.h"

#include <gtest/gtest.h>

#include "convert/conversion_bytes.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {
TEST(ConversionOutput, TheImageBeingConvertedIsNeverReplaced) {
  Bytes ines = makeInesImage({.prgBanks = 1, .chrBanks = 1, .title = "KEEP"});
  Bytes ffe = concat({filled(512, 0), filled(4096, 0x42)});
  ffe[8] = 0xAA;
  ffe[9] = 0xBB;
  struct Case {
    const char* option;
    const char* image;
    const Bytes* bytes;
    const char* refused;  // the output name that denotes the image
  } cases[] = {
      {"s", "GAME.PRG", &ines, "GAME.prg"},  // an iNES image is "NES" whatever its name
      {"s", "GAME.prm", &ines, "GAME.prm"},
      {"c", "GAME.FFE", &ines, "GAME.FFE"},
      {"c", "GAME.NES", &ffe, "GAME.NES"},
      {"f", "game.fam", &ines, "game.FAM"},
  };
  for (const Case& c : cases) {
    Scratch scratch;
    scratch.write(c.image, *c.bytes);
    RunResult result = scratch.run({c.option, c.image});
    EXPECT_EQ(result.exitCode, 5) << c.option << " " << c.image;
    EXPECT_EQ(result.errorText, std::string("Runtime error 5: cannot create ") + c.refused + "\n")
        << c.option << " " << c.image;
    EXPECT_EQ(scratch.read(c.image), *c.bytes) << c.option << " " << c.image;
  }
}
}  // namespace
