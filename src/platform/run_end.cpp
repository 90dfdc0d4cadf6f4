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
  }
  // Open files are released by the end of the process, as the system expects.
  _exit(exitCode);
}

void runtimeError(int errorNumber, std::string_view what) {
  finishConsole();
  std::string line = "Runtime error " + std::to_string(errorNumber);
  if (!what.empty()) line += ": " + std::string(what);
  writeToDescriptor(STDERR_FILENO, line + "\n");
  endRun(errorNumber);
}

void checkForSignal() {
  if (int signal = pendingSignal()) endRun(128 + signal);
}
