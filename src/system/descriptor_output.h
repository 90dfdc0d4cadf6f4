// Writing to the run's own output descriptors (the terminal, standard error,
// the harness's result channel).
#pragma once

#include <string_view>

// Writes all of `bytes`, retrying short and interrupted writes. A reader that
// went away is not worth ending the run over: the rest is dropped. Only
// write(2) is called, so a signal handler may use it.
void writeToDescriptor(int descriptor, std::string_view bytes);

// Writes all of `bytes` the same way, for output that is the whole answer of
// the run: 0, or the error number of the write that failed (101 for a full
// disk or a write that took nothing).
int tryWriteToDescriptor(int descriptor, std::string_view bytes);

// True when `descriptor` is a terminal: progress lines go only there.
bool descriptorIsTerminal(int descriptor);
