// The end of a run. Every way a run ends comes through here: the terminal is
// restored (or the transcript written), then the process exits.
#pragma once

#include <string_view>

[[noreturn]] void endRun(int exitCode);

// The runtime error report: one line "Runtime error N: what" on standard
// error after the terminal is restored; the exit code is N.
[[noreturn]] void runtimeError(int errorNumber, std::string_view what);

// Ends the run with 128 + the signal's number if a terminating signal arrived.
void checkForSignal();
