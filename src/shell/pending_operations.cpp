// Scaffolding: entries not built yet end the run with a plain notice.
#include "shell/pending_operations.h"

#include "platform/console.h"
#include "platform/run_end.h"

namespace {
[[noreturn]] void notBuiltYet(const char* name) {
  writeLine(std::string(name) + " is not built yet");
  endRun(1);
}
}  // namespace

void editHeader() { notBuiltYet("editHeader"); }
void zipEachFile() { notBuiltYet("zipEachFile"); }
void unzipEachFile() { notBuiltYet("unzipEachFile"); }
