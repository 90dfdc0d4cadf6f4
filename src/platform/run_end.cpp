#include "platform/run_end.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/console.h"
#include "platform/terminal.h"
#include "platform/test_mode.h"

namespace {
void writeAllTo(int descriptor, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}
}  // namespace

void endRun(int exitCode) {
  finishConsole();
  if (inTestMode()) {
    const auto& settings = testModeSettings();
    if (settings.resultDescriptor >= 0)
      writeAllTo(settings.resultDescriptor, serializeSnapshot(snapshotOf(screen(), exitCode)));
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
  writeAllTo(STDERR_FILENO, line + "\n");
  endRun(errorNumber);
}

void checkForSignal() {
  if (int signal = pendingSignal()) endRun(128 + signal);
}
