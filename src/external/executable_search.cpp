#include "external/executable_search.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "system/ascii_case.h"
#include "terminal/console.h"
#include "system/directory.h"
#include "system/named_files.h"
#include "system/process.h"
#include "system/program_trust.h"
#include "system/virtual_file_systems.h"
#include "shell/console_screen.h"

namespace {
// Two emulators are recognised by the exact size of their executable, and
// only when the chosen name is theirs letter for letter.
struct EmulatorVersion {
  std::string_view emulatorName;
  int64_t size;
  std::string_view version;
};

constexpr EmulatorVersion versionTable[] = {
    {"nesticle", 342115, "0.20"}, {"nesticle", 346947, "0.21"}, {"nesticle", 398867, "0.31"},
    {"nesticle", 440099, "0.32"}, {"nesticle", 445407, "0.33"}, {"nesticle", 451947, "0.34"},
    {"nesticle", 379559, "0.40"}, {"nesticle", 380223, "0.41"}, {"nesticle", 380735, "0.42"},
    {"nesticle", 412067, "0.43"}, {"fwnes98", 539086, "0.1b"},
};

struct EmulatorTitle {
  std::string_view emulatorName;
  std::string_view title;
};

constexpr EmulatorTitle emulatorTitles[] = {
    {"nesticle", "Nesticle NES Emulator"},
    {"fwnes98", "fwNES98 NES Emulator"},
};

constexpr size_t lineLength = 79;     // what fits on a line without wrapping
constexpr size_t matchFieldLength = 59;  // the match line's field, its carriage return aside
constexpr std::string_view exeExtension = ".exe";
// Directories of the system's root that hold no programs and never end.
constexpr std::string_view skippedAtSystemRoot[] = {"proc", "sys", "dev"};

// `mounts`: where the kernel's own file systems lie on the drive, found once per walk.
bool isOnVirtualFileSystem(const VirtualMounts& mounts, const std::string& directory,
                           const std::string& systemDirectory) {
  if (mounts.askEachDirectory) return isVirtualFileSystem(systemDirectory);
  return std::binary_search(mounts.places.begin(), mounts.places.end(), directory);
}

// The system's path of a directory given from the drive's root.
std::string systemPathOf(const std::string& directory) {
  std::string root = driveCDirectory();
  while (!root.empty() && root.back() == '/') root.pop_back();
  return root + directory;
}

bool isSkipped(const std::string& systemDirectory, const std::string& subdirectory) {
  if (systemDirectory != "/") return false;
  for (std::string_view skipped : skippedAtSystemRoot)
    if (subdirectory == skipped) return true;
  return false;
}

// The names a directory entry may have to match: `name` itself and, for an
// executable, `name` without ".exe". A name with nothing before its ".exe"
// (the wanted name when no emulator is chosen) matches no file.
std::vector<std::string> candidateNames(const std::string& name) {
  if (name.empty() || name.front() == '.') return {};
  std::vector<std::string> names = {name};
  if (name.size() > exeExtension.size() && endsWithIgnoringCase(name, exeExtension))
    names.push_back(name.substr(0, name.size() - exeExtension.size()));
  return names;
}

void reportVersion(const std::string& emulatorName, int64_t size, SearchResults& results) {
  for (const EmulatorTitle& known : emulatorTitles) {
    if (emulatorName != known.emulatorName) continue;
    for (const EmulatorVersion& row : versionTable)
      if (row.emulatorName == known.emulatorName && row.size == size)
        results.emulatorVersion = std::string(row.version);
    writeLine(known.title);
    writeLine("Version " + results.emulatorVersion + " detected");
  }
}

// Why a match is not run, in the place of its size on the match line.
std::string_view skipReason(ProgramTrust trust) {
  switch (trust) {
    case ProgramTrust::otherOwner: return "skipped: other owner";
    case ProgramTrust::writable: return "skipped: writable";
    case ProgramTrust::openDirectory: return "skipped: open dir";
    case ProgramTrust::notExecutable: return "skipped: no execute";
    case ProgramTrust::unchecked: return "skipped: unchecked";
    case ProgramTrust::trusted: break;
  }
  return "";
}

// The match line: the path in light cyan, padded or cut to the field, then
// in light blue the size, or in light red why the match is skipped.
void writeMatchLine(const std::string& shownPath, const NamedFile& file, ProgramTrust trust) {
  setTextBackground(0);
  setTextColor(11);
  writeText("\r\r");
  writeFileName(shownPath, static_cast<int>(matchFieldLength));
  if (trust == ProgramTrust::trusted) {
    setTextColor(9);
    writeText(std::to_string(file.size) + " bytes");
  } else {
    setTextColor(12);
    writeText(skipReason(trust));
  }
  clearToEndOfLine();
  endLine();
}

// What a walk carries along: the target, the results so far, and where the
// kernel's own file systems lie on the drive (found once per walk).
struct Walk {
  const SearchTarget& target;
  SearchResults& results;
  VirtualMounts mounts;
};

void reportMatch(Walk& walk, const std::string& directory, const std::string& systemDirectory,
                 const NamedFile& file) {
  // Only a program that nobody but root and this user could have put there
  // or changed is ever run; any other is shown and passed over.
  ProgramTrust trust = programTrust(systemDirectory + file.name);
  writeMatchLine(directory + file.name, file, trust);
  if (trust != ProgramTrust::trusted) return;
  SearchResults& results = walk.results;
  ++results.foundCount;
  if (!walk.target.emulatorName.empty()) {
    results.emulatorVersion = "unknown";
    reportVersion(walk.target.emulatorName, file.size, results);
  }
  results.foundDirectory = directory;
  results.foundProgram = systemDirectory + file.name;
}

void walkDirectory(Walk& walk, const std::string& directory) {
  std::string systemDirectory = systemPathOf(directory);
  if (isOnVirtualFileSystem(walk.mounts, directory, systemDirectory)) return;
  // The line is rewritten in place for every directory; the console sends it
  // to the terminal at most about 30 times a second, so the walk is not slowed.
  const std::string_view scanning = "Scanning: ";
  setTextBackground(0);
  setTextColor(12);
  writeText("\r");
  writeText(scanning);
  writeFileName(directory, static_cast<int>(lineLength - scanning.size()));
  clearToEndOfLine();

  for (const std::string& subdirectory : findSubdirectories(systemDirectory)) {
    if (isSkipped(systemDirectory, subdirectory)) continue;
    walkDirectory(walk, directory + subdirectory + "/");
  }

  const std::string& name = walk.target.fileName;
  std::vector<std::string> names = candidateNames(name);
  if (names.empty()) return;
  for (const NamedFile& file : findFilesNamed(systemDirectory, names)) {
    if (!equalsIgnoringCase(file.name, name) && !file.executable) continue;
    reportMatch(walk, directory, systemDirectory, file);
  }
}
}  // namespace

std::string driveCDirectory() {
  std::string root = environmentValue("QUORVEX_DRIVE_C", "/");
  return root.empty() ? "/" : root;
}

SearchTarget emulatorTarget(const std::string& emulatorName) {
  return {emulatorName + std::string(exeExtension), emulatorName};
}

SearchTarget archiverTarget(ArchiverKind kind) {
  return {kind == ArchiverKind::zip ? "pkzip.exe" : "pkunzip.exe", ""};
}

void scanDirectory(const std::string& directory, const SearchTarget& target, SearchResults& results) {
  Walk walk{target, results, findVirtualMounts(driveCDirectory())};
  walkDirectory(walk, directory);
}

SearchResults findExecutable(const SearchTarget& target) {
  hideCursor();
  setTextBackground(0);
  clearScreen();

  const std::string& wanted = target.fileName;

  setTextColor(15);
  writeText("Searching for: ");
  writeFileName(wanted);
  endLine();

  SearchResults results;
  scanDirectory("/", target, results);

  // Over the last "Scanning: " line, then one line down for the count.
  writeText("\r");
  clearToEndOfLine();
  writeText("\n");
  setTextColor(15);
  writeText(std::to_string(results.foundCount) + " files(s) found");
  endLine();
  if (results.foundCount > 0) {
    setTextColor(7);
    setTextBackground(0);
    endLine();
  }
  return results;
}

void findOnPath(const std::string& name, SearchResults& results) {
  setTextBackground(0);
  setTextColor(15);
  writeText("Searching PATH for: ");
  writeFileName(name);
  endLine();
  std::string path = environmentValue("PATH", "");
  size_t start = 0;
  while (start <= path.size()) {
    size_t colon = path.find(':', start);
    if (colon == std::string::npos) colon = path.size();
    std::string directory = path.substr(start, colon - start);
    start = colon + 1;
    // Only directories named from the root: an empty or relative entry
    // would run whatever the current directory of images holds.
    if (directory.empty() || directory.front() != '/') continue;
    if (directory.back() != '/') directory += '/';
    NamedFile file;
    if (!findProgramFile(directory, name, file)) continue;
    ProgramTrust trust = programTrust(directory + name);
    writeMatchLine(directory + name, file, trust);
    if (trust != ProgramTrust::trusted) continue;
    results.foundCount = 1;
    results.foundDirectory = directory;
    results.foundProgram = directory + name;
    results.fromPath = true;
    setTextColor(7);
    endLine();
    return;
  }
}
