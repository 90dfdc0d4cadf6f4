// The detailed help pages: one page for each option letter that has one, and
// the invalid-option page for every other character.
#pragma once

// Shows the page of `letter` (upper-cased first, ASCII letters only) inside
// the title banner and ends the run.
[[noreturn]] void showHelpPage(char letter);
