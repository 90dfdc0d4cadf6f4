// Hostile file names: blanks, quotes, ";", "$( )", back quotes, a leading
// "-" and line feeds. They go through the listing as names and nothing
// else; in particular no name ever runs a command (a "$(touch PWNED)"
// name never creates PWNED).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/fixtures.h"
#include "support/harness.h"

namespace {
const std::vector<std::string> hostileStems = {
    "A B",           "it's",         "say \"hi\"", "semi;colon", "$(touch PWNED)",
    "`touch PWNED`", "-rf",          "new\nline",  "tab\there",  "a|b&c>d",
};

void expectNothingRan(const Scratch& scratch) {
  for (const std::string& name : scratch.names()) EXPECT_NE(name, "PWNED") << "a name ran a command";
}

TEST(HostileNames, ListingNamesEveryImageAndRunsNothing) {
  Scratch scratch;
  for (size_t i = 0; i < hostileStems.size(); ++i)
    scratch.write(hostileStems[i] + ".NES",
                  makeInesImage({.prgBanks = 1, .chrBanks = 0, .title = "IMAGE " + std::to_string(i)}));
  RunResult result = scratch.run({"l"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_EQ(result.errorText, "");
  std::string listing = scratch.readText("nesfiles.lst");
  for (size_t i = 0; i < hostileStems.size(); ++i) {
    SCOPED_TRACE(hostileStems[i]);
    size_t at = listing.find(hostileStems[i] + ".NES ");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(listing.compare(at + hostileStems[i].size() + 5, 7, "IMAGE " + std::to_string(i)), 0);
  }
  expectNothingRan(scratch);
}
}  // namespace
