#include "archive/batch_zip.h"

#include <string>

#include "external/launch.h"
#include "platform/console.h"
#include "platform/directory.h"
#include "platform/process.h"
#include "platform/run_end.h"
#include "shell/run_state.h"

namespace {
// The directory part of the wildcard, up to its last "/"; it stands before
// the names handed to the archiver, so that the archiver finds the file.
std::string directoryPartOf(const std::string& wildcard) {
  size_t slash = wildcard.rfind('/');
  return slash == std::string::npos ? std::string() : wildcard.substr(0, slash + 1);
}

// The archive's name: the file name before its first "."; a name without one
// is its own stem.
std::string stemOf(const std::string& name) { return name.substr(0, name.find('.')); }

// A name that begins with "-" would be taken by the archiver for one of its
// options; "./" before it names the same file.
std::string asArgument(const std::string& path) {
  return !path.empty() && path.front() == '-' ? "./" + path : path;
}
}  // namespace

void zipEachFile() {
  run.zipBatchActive = true;
  launchExternal();
  const std::string wildcard = run.imageFileName;
  const std::string directory = directoryPartOf(wildcard);
  // The matching normal files (read-only ones included; hidden files and
  // directories not), matched and archived in the directory the run started
  // in. An archiver that was not found leaves an empty program, which cannot
  // be started: the console says "Bad command or file name" for each file
  // and the loop goes on.
  for (const DirectoryEntry& entry : findEntries(wildcard, 0)) {
    writeText("Zipping ");
    writeFileName(entry.name);
    writeText("......");
    endLine();
    runCommand(run.zipToolProgram,
               {"-a", asArgument(directory + stemOf(entry.name) + ".zip"),
                asArgument(directory + entry.name)},
               startDirectory());
  }
  endLine();
  writeText("All (");
  writeFileName(wildcard);
  writeText(") Files have been zipped");
  endLine();
  endRun(1);
}

void unzipEachFile() {
  run.unzipBatchActive = true;
  launchExternal();
  const std::string wildcard = run.imageFileName;
  const std::string directory = directoryPartOf(wildcard);
  for (const DirectoryEntry& entry : findEntries(wildcard, 0)) {
    writeText("Un-zipping ");
    writeFileName(entry.name);
    writeText("......");
    endLine();
    runCommand(run.unzipToolProgram, {asArgument(directory + entry.name)}, startDirectory());
  }
  writeText("All available (");
  writeFileName(wildcard);
  writeText(") Files have been unzipped");
  endLine();
  endRun(1);
}
