#include "platform/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/descriptor_output.h"
#include "platform/terminal.h"
#include "platform/test_mode.h"


void endRun(int exitCode) {
  finishConsole();
  if (inTestMode()) {
    const auto& settings = testModeSettings();
    if (settings.resultDescriptor >= 0)
      writeToDescriptor(settings.resultDescriptor, serializeSnapshot(snapshotOf(screen(), exitCode)));
#ifdef QUORVEX_IN_PROCESS_RUNS
    if (auto runEnd = inProcessRunEnd()) runEnd(exitCode);  // leaves the run; see test_mode.h
#endif
  }
  // Open files are released by the end of the process, as the system expects.
  _exit(exitCode);
}

void runtimeError(int errorNumber, std::string_view what) {
  finishConsole();
  std::string line = "Runtime error " + std::to_string(errorNumber);
  if (!what.empty()) line += ": " + std::string(what);
  // The line goes to standard error as it is, usually the terminal: a file
  // name's control bytes (an escape sequence, a line feed) show as "?".
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  writeToDescriptor(STDERR_FILENO, line + "\n");
  endRun(errorNumber);
}

void checkForSignal() {
  if (int signal = pendingSignal()) endRun(128 + signal);
}
