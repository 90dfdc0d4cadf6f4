#include "archive/batch_zip.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "external/executable_search.h"
#include "external/launch.h"
#include "terminal/console.h"
#include "system/directory.h"
#include "system/files.h"
#include "system/process.h"
#include "system/run_end.h"

namespace {
// The directory part of the wildcard, up to its last "/"; it stands before
// the names handed to the archiver, so that the archiver finds the file.
std::string directoryPartOf(const std::string& wildcard) {
  size_t slash = wildcard.rfind('/');
  return slash == std::string::npos ? std::string() : wildcard.substr(0, slash + 1);
}

// The archive's name: the file name without its last extension, so that
// "Super Mario Bros. 3 (USA).nes" and "Super Mario Bros. (USA).nes" get
// archives of their own. A name without a full stop, or whose only one is
// its first character, is its own stem.
std::string stemOf(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// A name that begins with "-" would be taken by the archiver for one of its
// options; "./" before it names the same file.
std::string asArgument(const std::string& path) {
  return !path.empty() && path.front() == '-' ? "./" + path : path;
}

// Info-ZIP's unzip takes an archive name with *, ? or [ as a pattern of
// archive names ("Game [a].zip" would open "Game a.zip"); each such
// character of the name in brackets of its own matches only itself. The
// directory part is taken as it is.
std::string asLiteralArchiveName(const std::string& path) {
  size_t nameStart = path.rfind('/');
  nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
  std::string literal = path.substr(0, nameStart);
  for (size_t i = nameStart; i < path.size(); ++i) {
    char c = path[i];
    if (c == '*' || c == '?' || c == '[')
      literal += std::string("[") + c + "]";
    else
      literal += c;
  }
  return literal;
}

// The archiver's arguments. PKZIP adds the file to the archive (-a); Info-ZIP's
// zip does that by itself, is told to store the bare name as PKZIP does (-j)
// and to take the file's name as it is, not as a pattern (-nw).
std::vector<std::string> zipArguments(const Archiver& zip, const std::string& archive, const std::string& file) {
  if (zip.fromPath) return {"-j", "-nw", asArgument(archive), asArgument(file)};
  return {"-a", asArgument(archive), asArgument(file)};
}

// Info-ZIP's unzip extracts into the current directory and is told never to
// replace a file that is already there (-n): it cannot ask, since its
// question would not show before it waits for the answer.
std::vector<std::string> unzipArguments(const Archiver& unzip, const std::string& archive) {
  if (unzip.fromPath) return {"-n", asLiteralArchiveName(asArgument(archive))};
  return {asArgument(archive)};
}

// The names in the directory an unzip extracts into, hidden ones and
// directories included, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const DirectoryEntry& entry :
       findEntryNames(directory + "/*", attribute::hidden | attribute::directory | attribute::anyFile))
    names.push_back(entry.name);
  return names;
}

// An archiver that says it succeeded has done its work only when its work
// is there: a zip run has made the archive (under the name it was given),
// an unzip run at least one new
// entry. An exit status of 0 alone is no proof (a stand-in, a wrapper that
// swallows errors).
bool zipSucceeded(const ChildResult& result, const std::string& archive) {
  return result.succeeded() && exactNameExists(archive);
}

bool unzipSucceeded(const ChildResult& result, const std::vector<std::string>& before,
                    const std::vector<std::string>& after) {
  return result.succeeded() && std::any_of(after.begin(), after.end(), [&](const std::string& name) {
           return !std::binary_search(before.begin(), before.end(), name);
         });
}

// The batch's last line: the original words when every archiver run
// succeeded, else how many of the files failed. The wildcard is a file name
// and is shown as the system spells it.
void writeClosingLine(const std::string& before, const std::string& after, const std::string& wildcard,
                      size_t failed, size_t total, const std::string& verb) {
  if (failed == 0) {
    writeText(before);
    writeFileName(wildcard);
    writeText(after);
  } else {
    writeText(std::to_string(failed) + " of " + std::to_string(total) + " (");
    writeFileName(wildcard);
    writeText(") Files could not be " + verb);
  }
  endLine();
}
}  // namespace

RunEnd zipEachFile(const std::string& wildcard) {
  const Archiver zip = findArchiver(ArchiverKind::zip);
  const std::string directory = directoryPartOf(wildcard);
  // The matching normal files (read-only ones included; hidden files and
  // directories not), matched and archived in the directory the run started
  // in. An archiver that was not found leaves an empty program, which cannot
  // be started: the console says "Bad command or file name" for each file,
  // the file counts as failed and the loop goes on.
  const std::vector<DirectoryEntry> files = findEntries(wildcard, 0);
  size_t failed = 0;
  for (const DirectoryEntry& entry : files) {
    writeText("Zipping ");
    writeFileName(entry.name);
    writeText("......");
    endLine();
    const std::string archive = directory + stemOf(entry.name) + ".zip";
    ChildResult result = runCommand(zip.program, zipArguments(zip, archive, directory + entry.name),
                                    startDirectory(), ChildOutput::console);
    if (!zipSucceeded(result, archive)) ++failed;
  }
  endLine();
  writeClosingLine("All (", ") Files have been zipped", wildcard, failed, files.size(), "zipped");
  return RunEnd(1);
}

RunEnd unzipEachFile(const std::string& wildcard) {
  const Archiver unzip = findArchiver(ArchiverKind::unzip);
  const std::string directory = directoryPartOf(wildcard);
  const std::vector<DirectoryEntry> files = findEntries(wildcard, 0);
  size_t failed = 0;
  // The names after one archive are the names before the next: the folder
  // is listed once an archive.
  std::vector<std::string> before = files.empty() ? std::vector<std::string>() : namesIn(startDirectory());
  for (const DirectoryEntry& entry : files) {
    writeText("Un-zipping ");
    writeFileName(entry.name);
    writeText("......");
    endLine();
    ChildResult result =
        runCommand(unzip.program, unzipArguments(unzip, directory + entry.name), startDirectory(),
                   ChildOutput::console);
    std::vector<std::string> after = namesIn(startDirectory());
    if (!unzipSucceeded(result, before, after)) ++failed;
    before = std::move(after);
  }
  writeClosingLine("All available (", ") Files have been unzipped", wildcard, failed, files.size(), "unzipped");
  return RunEnd(1);
}
