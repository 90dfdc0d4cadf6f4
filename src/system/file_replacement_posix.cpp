#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "system/directory_reader.h"
#include "system/error_numbers.h"
#include "system/file_replacement.h"
#include "system/run_end.h"
#include "system/test_mode.h"

namespace {
// The replacements under way, however many, so that an end of the process
// that runs no destructors (a signal, acted on between steps) still removes
// their temporaries. Signals are only recorded by their handler and acted on
// between steps, never inside one, so the list is never seen half changed.
std::vector<FileReplacement*>& pendingReplacements() {
  static std::vector<FileReplacement*> pending;
  return pending;
}

void removePendingTemporaries(int) {
  // abandon() takes each one off the list.
  std::vector<FileReplacement*>& pending = pendingReplacements();
  while (!pending.empty()) pending.back()->abandon();
}

void track(FileReplacement* replacement) {
  atRunEnd(removePendingTemporaries);
  std::vector<FileReplacement*>& pending = pendingReplacements();
  if (std::find(pending.begin(), pending.end(), replacement) == pending.end()) pending.push_back(replacement);
}

void untrack(FileReplacement* replacement) {
  std::vector<FileReplacement*>& pending = pendingReplacements();
  pending.erase(std::remove(pending.begin(), pending.end(), replacement), pending.end());
}

std::string directoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The entry a replacement of `name` replaces: the entry of exactly that
// name (one whose name differs only in case is another file, and stays),
// and for a link to a file the file it leads to, so that the link stays a
// link. A link that leads nowhere is replaced by the file.
std::string outputPathOf(std::string_view name) {
  std::string path(name);
  struct stat info {};
  if (lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved)) return resolved;
  }
  return path;
}

int createdFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~static_cast<int>(mask);
}

int syncDescriptor(int descriptor) {
  while (fsync(descriptor) != 0) {
    if (errno == EINTR) continue;
    // Some file systems cannot sync a directory; the rename is done all the same.
    if (errno == EINVAL || errno == EROFS) return 0;
    return ioError::writeFault;
  }
  return 0;
}

int syncDirectory(const std::string& directory) {
  int descriptor = ::open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return 0;  // nothing to sync through; the rename stands
  int error = syncDescriptor(descriptor);
  ::close(descriptor);
  return error;
}

// A temporary is named "." + the output's name (cut) + "." + the process id
// + "." + six characters of mkostemp. True when `rest`, what follows the
// output's part, is the process id and those six characters; `process`
// gets the id.
bool isTemporaryRest(std::string_view rest, pid_t& process) {
  size_t digits = 0;
  while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9') ++digits;
  if (digits == 0 || digits > 10 || rest.size() != digits + 1 + 6 || rest[digits] != '.') return false;
  long long id = std::stoll(std::string(rest.substr(0, digits)));
  if (id <= 0 || id > INT_MAX) return false;
  process = static_cast<pid_t>(id);
  return true;
}

// True when `name` is a temporary of an output that an earlier run left
// behind when it was killed: one this user made whose process is gone. A
// temporary of a process that still runs (this one, or another run writing
// the same output) is not. `path` gets its path.
bool isStaleTemporary(const std::string& directory, const std::string& prefix, std::string_view name,
                      std::string& path) {
  pid_t process = 0;
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  if (!isTemporaryRest(name.substr(prefix.size()), process) || process == getpid()) return false;
  if (kill(process, 0) == 0 || errno != ESRCH) return false;
  struct stat info {};
  path = directory + std::string(name);
  return lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
}

// Removes the stale temporaries of the output whose temporaries begin with
// `prefix`. `known`, when given, holds the names of the directory that begin
// with `prefix` as the caller just read them; else the directory is read here.
void removeStaleTemporaries(const std::string& directory, const std::string& prefix,
                            const std::vector<std::string>* known) {
  std::vector<std::string> stale;
  std::string path;
  if (known) {
    for (const std::string& name : *known)
      if (isStaleTemporary(directory, prefix, name, path)) stale.push_back(path);
  } else {
    DirectoryReader reader(directory);
    DirectoryReaderEntry entry;
    while (reader.next(entry))
      if (isStaleTemporary(directory, prefix, entry.name, path)) stale.push_back(path);
  }
  for (const std::string& stalePath : stale) ::unlink(stalePath.c_str());
}
}  // namespace

bool isNoRegularFile(std::string_view name) {
  struct stat info {};
  const std::string path(name);
  return !path.empty() && stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

FileReplacement::~FileReplacement() { abandon(); }

FileReplacement::FileReplacement(FileReplacement&& other) noexcept { *this = std::move(other); }

FileReplacement& FileReplacement::operator=(FileReplacement&& other) noexcept {
  if (this == &other) return *this;
  abandon();
  const bool active = other.isActive();
  untrack(&other);
  file_ = std::move(other.file_);
  name_ = std::move(other.name_);
  forcedToDisk_ = other.forcedToDisk_;
  outputPath_ = std::move(other.outputPath_);
  temporaryPath_ = std::move(other.temporaryPath_);
  other.temporaryPath_.clear();
  if (active) track(this);
  return *this;
}

std::string temporaryPrefixOf(std::string_view name) {
  const std::string path(name);
  const std::string base = path.substr(directoryOf(path).size());
  // A hidden name, which no listing or wildcard picks up, short enough for
  // any file system, and cut after a whole UTF-8 character: a file system
  // that holds names as UTF-8 refuses a name cut inside one.
  size_t kept = std::min<size_t>(base.size(), 200);
  while (kept > 0 && kept < base.size() && (static_cast<unsigned char>(base[kept]) & 0xC0) == 0x80) --kept;
  return "." + base.substr(0, kept) + ".";
}

int FileReplacement::tryBegin(std::string_view name, const ReplacementOptions& options) {
  abandon();
  name_ = std::string(name);
  if (int fault = injectedFault(FileOperation::open)) return fault;
  if (name.empty()) return ioError::fileNotFound;
  outputPath_ = outputPathOf(name);

  // An existing output must be a file this run may write: no regular file
  // (a directory, a device, a pipe), a file without write bits (read-only,
  // whoever asks) or one the system would not open for writing is left
  // alone.
  struct stat info {};
  if (stat(outputPath_.c_str(), &info) == 0) {
    if (!S_ISREG(info.st_mode) || (info.st_mode & 0222) == 0) return ioError::accessDenied;
    if (access(outputPath_.c_str(), W_OK) != 0) return ioError::accessDenied;
  }

  const std::string directory = directoryOf(outputPath_);
  const std::string prefix = temporaryPrefixOf(outputPath_.substr(directory.size()));
  // The caller's names are of the directory of the name as given: for a link
  // that leads elsewhere the temporary is made there, and that directory is read.
  const bool namesFit = options.temporaryCandidates && outputPath_ == name;
  removeStaleTemporaries(directory, prefix, namesFit ? options.temporaryCandidates : nullptr);
  forcedToDisk_ = options.forcedToDisk;
  std::string pattern = directory + prefix + std::to_string(getpid()) + ".XXXXXX";
  int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
  if (descriptor < 0) {
    int error = errno;
    if (error == ENOENT) return directory.empty() ? ioError::fileNotFound : ioError::pathNotFound;
    return errorNumberOfErrno(error);
  }
  temporaryPath_ = pattern;
  adoptDescriptor(file_, descriptor, name);
  track(this);
  return 0;
}

int FileReplacement::tryCommit() {
  if (!isActive()) return ioError::fileNotOpen;
  // A signal that arrived while the file was written ends the run here, and
  // the run's end removes the temporary: the output is not replaced.
  checkForSignal();
  int error = prepareCommit();
  if (error == 0) error = finishCommit();
  return error;
}

int FileReplacement::prepareCommit() {
  int error = injectedFault(FileOperation::write);
  if (error == 0 && forcedToDisk_) error = syncDescriptor(file_.descriptor());
  if (error == 0) {
    struct stat old {};
    if (stat(outputPath_.c_str(), &old) == 0) {
      // Only root may give the file its old owner; for anyone else it is
      // theirs already. The owner first: a change of owner clears the
      // set-user and set-group bits that the mode then puts back.
      if (fchown(file_.descriptor(), old.st_uid, old.st_gid) != 0) errno = 0;
      if (fchmod(file_.descriptor(), old.st_mode & 07777) != 0) error = errorNumberOfErrno(errno);
    } else if (fchmod(file_.descriptor(), static_cast<mode_t>(createdFileMode())) != 0) {
      error = errorNumberOfErrno(errno);
    }
  }
  if (error != 0) abandon();
  return error;
}

int FileReplacement::finishCommit() {
  if (::rename(temporaryPath_.c_str(), outputPath_.c_str()) != 0) {
    int error = errorNumberOfErrno(errno);
    abandon();
    return error;
  }
  temporaryPath_.clear();
  untrack(this);
  forgetWhatFilesHold();
  int closeError = tryCloseFile(file_);
  int syncError = forcedToDisk_ ? syncDirectory(directoryOf(outputPath_)) : 0;
  return closeError != 0 ? closeError : syncError;
}

int tryCommitTogether(std::span<FileReplacement* const> members, std::string& failedName) {
  auto fail = [&](FileReplacement& member, int error) {
    failedName = member.name();
    for (FileReplacement* other : members) other->abandon();
    return error;
  };
  checkForSignal();
  for (FileReplacement* member : members)
    if (member->isActive())
      if (int error = member->prepareCommit()) return fail(*member, error);
  // Every member is on disk; a signal now still leaves the old set whole.
  checkForSignal();
  for (FileReplacement* member : members)
    if (member->isActive())
      if (int error = member->finishCommit()) return fail(*member, error);
  return 0;
}

void FileReplacement::abandon() {
  untrack(this);
  if (temporaryPath_.empty()) return;
  tryCloseFile(file_);
  ::unlink(temporaryPath_.c_str());
  temporaryPath_.clear();
  forgetWhatFilesHold();
}

Status beginReplacement(FileReplacement& replacement, std::string_view name,
                        const ReplacementOptions& options) {
  return statusOf(replacement.tryBegin(name, options), "create", std::string(name));
}

Status commitReplacement(FileReplacement& replacement) {
  return statusOf(replacement.tryCommit(), "write", replacement.name());
}

Status commitTogether(std::span<FileReplacement* const> members) {
  std::string failedName;
  int error = tryCommitTogether(members, failedName);
  return statusOf(error, "write", failedName);
}
