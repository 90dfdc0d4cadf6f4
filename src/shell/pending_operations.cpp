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

void convertPasofami() { notBuiltYet("convertPasofami"); }
void saveHeaderFile() { notBuiltYet("saveHeaderFile"); }
void loadHeaderFile() { notBuiltYet("loadHeaderFile"); }
void convertFfe() { notBuiltYet("convertFfe"); }
void showInesInfo() { notBuiltYet("showInesInfo"); }
void convertToFam() { notBuiltYet("convertToFam"); }
void showPasofamiInfo() { notBuiltYet("showPasofamiInfo"); }
void showFfeFamInfo() { notBuiltYet("showFfeFamInfo"); }
void showDiskInfo() { notBuiltYet("showDiskInfo"); }
void rawToInes() { notBuiltYet("rawToInes"); }
void showUsage() { notBuiltYet("showUsage"); }
void writeRomListing() { notBuiltYet("writeRomListing"); }
void applyIpsPatch() { notBuiltYet("applyIpsPatch"); }
void showHelpPage(char) { notBuiltYet("showHelpPage"); }
