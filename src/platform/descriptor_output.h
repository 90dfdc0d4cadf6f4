// Writing to the run's own output descriptors (the terminal, standard error,
// the harness's result channel).
#pragma once

#include <string_view>

// Writes all of `bytes`, retrying short and interrupted writes. A reader that
// went away is not worth ending the run over: the rest is dropped.
void writeToDescriptor(int descriptor, std::string_view bytes);
