#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "system/ascii_case.h"
#include "system/directory_reader.h"
#include "system/error_numbers.h"
#include "system/files.h"
#include "system/test_mode.h"

namespace {
void splitPath(std::string_view name, std::string& directory, std::string& base) {
  size_t slash = name.rfind('/');
  if (slash == std::string_view::npos) {
    directory.clear();
    base = std::string(name);
  } else {
    directory = std::string(name.substr(0, slash + 1));
    base = std::string(name.substr(slash + 1));
  }
}

bool directoryExists(const std::string& directory) {
  struct stat info {};
  return stat(directory.empty() ? "." : directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A file with no write permission bit at all is read-only, as the read-only
// attribute was: not openable for writing, whoever asks.
bool isReadOnlyFile(const struct stat& info) { return (info.st_mode & 0222) == 0; }

int errorOfFailedOpen(int error, std::string_view name) {
  if (error == ENOENT) {
    std::string directory, base;
    splitPath(name, directory, base);
    return directoryExists(directory) ? ioError::fileNotFound : ioError::pathNotFound;
  }
  return errorNumberOfErrno(error);
}

// Bumped by everything that may change a file: what a handle remembers of
// its file is valid only for the generation it was learned in.
uint64_t fileGeneration = 1;

Status checked(int errorNumber, const char* doing, const File& file) {
  return statusOf(errorNumber, doing, file.name());
}
}  // namespace

std::string resolveFileName(std::string_view name) {
  std::string typed(name);
  struct stat info {};
  if (typed.empty() || lstat(typed.c_str(), &info) == 0) return typed;
  std::string directory, base;
  splitPath(name, directory, base);
  std::vector<std::string> matches;
  DirectoryReader reader(directory);
  DirectoryReaderEntry entry;
  while (reader.next(entry)) {
    if (equalsIgnoringCase(entry.name, base)) matches.emplace_back(entry.name);
  }
  if (matches.empty()) return typed;
  // Two names that differ only in case cannot both exist on the original
  // system; take the first in byte order so the choice is stable.
  std::sort(matches.begin(), matches.end());
  return directory + matches.front();
}

bool exactNameExists(std::string_view name) {
  struct stat info {};
  const std::string path(name);
  return !path.empty() && lstat(path.c_str(), &info) == 0;
}

void forgetWhatFilesHold() { ++fileGeneration; }

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (descriptor_ > STDERR_FILENO) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    name_ = std::move(other.name_);
    position_ = other.position_;
    stream_ = other.stream_;
    identity_ = other.identity_;
    for (ReadAhead& ahead : readAhead_) ahead.length = 0;
    knownSize_ = -1;
    other.descriptor_ = -1;
  }
  return *this;
}

File::~File() {
  if (descriptor_ > STDERR_FILENO) ::close(descriptor_);
}

namespace {
int openDescriptor(const std::string& path, int flags) {
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}
}  // namespace

int tryOpenFile(File& file, std::string_view name, OpenMode mode) {
  tryCloseFile(file);
  file.name_ = std::string(name);
  file.position_ = 0;
  file.stream_ = false;
  if (int fault = injectedFault(FileOperation::open)) return fault;
  if (name.empty()) return ioError::fileNotFound;
  // Opened without waiting: a named pipe with no writer would otherwise
  // hold the open (and the run, past any signal) until one comes. The files
  // are then read and written with waiting, as usual.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case OpenMode::readWrite: flags |= O_RDWR; break;
    case OpenMode::readOnly: flags |= O_RDONLY; break;
  }
  // The name as typed first; only a name that is not there is looked up
  // without regard to case. What was opened is checked after the open.
  struct stat info {};
  std::string typed(name);
  int descriptor = openDescriptor(typed, flags);
  if (descriptor < 0 && errno == ENOENT) {
    std::string path = resolveFileName(name);
    if (path != typed) descriptor = openDescriptor(path, flags);
    else errno = ENOENT;
  }
  if (descriptor < 0) return errorOfFailedOpen(errno, name);
  bool refused = fstat(descriptor, &info) != 0 || S_ISDIR(info.st_mode) ||
                 (mode == OpenMode::readWrite && isReadOnlyFile(info));
  // Reads and writes of a regular file never wait, with or without
  // O_NONBLOCK; only a pipe or a device gets its waiting back. A listing of
  // thousands of images then makes no further call per image.
  if (!refused && !S_ISREG(info.st_mode)) {
    const int statusFlags = fcntl(descriptor, F_GETFL);
    refused = statusFlags < 0 || fcntl(descriptor, F_SETFL, statusFlags & ~O_NONBLOCK) != 0;
  }
  if (refused) {
    ::close(descriptor);
    return ioError::accessDenied;
  }
  file.knownSize_ = static_cast<int64_t>(info.st_size);
  file.sizeGeneration_ = fileGeneration;
  file.identity_ = {static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
  file.descriptor_ = descriptor;
  return 0;
}

int tryOpenStandardInput(File& file) {
  tryCloseFile(file);
  file.name_ = "standard input";
  file.position_ = 0;
  file.stream_ = true;
  file.descriptor_ = STDIN_FILENO;
  return 0;
}

namespace {
// Reads from the descriptor at the file's position (in order for a stream),
// until `count` bytes or the end; the position is not moved.
int readFromDescriptor(const File& file, char* bytes, size_t count, size_t& bytesRead) {
  bytesRead = 0;
  while (bytesRead < count) {
    ssize_t n = file.isStream()
                    ? ::read(file.descriptor(), bytes + bytesRead, count - bytesRead)
                    : ::pread(file.descriptor(), bytes + bytesRead, count - bytesRead,
                              file.position() + static_cast<int64_t>(bytesRead));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ioError::readFault;
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
  }
  return 0;
}
}  // namespace

int tryReadSome(File& file, void* buffer, size_t count, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return ioError::fileNotOpen;
  if (int fault = injectedFault(FileOperation::read)) return fault;
  auto* bytes = static_cast<char*>(buffer);
  if (file.stream_ || count > File::readAheadSize) {
    int error = readFromDescriptor(file, bytes, count, bytesRead);
    file.position_ += static_cast<int64_t>(bytesRead);
    return error;
  }

  // A small read: from the bytes read ahead when they hold it, else read
  // ahead from here.
  const int64_t start = file.position_;
  File::ReadAhead* ahead = nullptr;
  for (int k = 0; k < 2; ++k) {
    File::ReadAhead& candidate = file.readAhead_[k];
    if (candidate.length == 0 || candidate.seenGeneration != fileGeneration) continue;
    if (start < candidate.start) continue;
    const int64_t held = candidate.start + static_cast<int64_t>(candidate.length);
    if (start + static_cast<int64_t>(count) <= held || (candidate.reachesEnd && start <= held)) {
      ahead = &candidate;
      file.lastReadAhead_ = k;
      break;
    }
  }
  if (ahead == nullptr) {
    file.lastReadAhead_ ^= 1;
    ahead = &file.readAhead_[file.lastReadAhead_];
    ahead->length = 0;
    // As few reads as give the bytes asked for: a read that returns fewer
    // than asked for ends at the end of the file or says no more.
    size_t got = 0;
    bool reachesEnd = false;
    while (got < count || got == 0) {
      ssize_t n = ::pread(file.descriptor_, ahead->bytes + got, File::readAheadSize - got,
                          start + static_cast<int64_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ioError::readFault;
      if (n == 0) {
        reachesEnd = true;
        break;
      }
      got += static_cast<size_t>(n);
      if (got == File::readAheadSize) break;
    }
    if (file.knownSize_ >= 0 && file.sizeGeneration_ == fileGeneration &&
        start + static_cast<int64_t>(got) >= file.knownSize_)
      reachesEnd = true;
    ahead->start = start;
    ahead->length = got;
    ahead->reachesEnd = reachesEnd;
    ahead->seenGeneration = fileGeneration;
  }
  const auto from = static_cast<size_t>(start - ahead->start);
  bytesRead = std::min(count, ahead->length - from);
  std::memcpy(bytes, ahead->bytes + from, bytesRead);
  file.position_ += static_cast<int64_t>(bytesRead);
  return 0;
}

int tryReadExact(File& file, void* buffer, size_t count) {
  size_t bytesRead = 0;
  if (int error = tryReadSome(file, buffer, count, bytesRead)) return error;
  return bytesRead == count ? 0 : ioError::readFault;
}

int tryWriteAll(File& file, const void* buffer, size_t count) {
  if (!file.isOpen()) return ioError::fileNotOpen;
  if (file.stream_) return ioError::accessDenied;
  if (int fault = injectedFault(FileOperation::write)) return fault;
  ++fileGeneration;
  const auto* bytes = static_cast<const char*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = ::pwrite(file.descriptor_, bytes + done, count - done, file.position_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 && errno == EBADF ? ioError::accessDenied : ioError::writeFault;
    done += static_cast<size_t>(n);
    file.position_ += n;
  }
  return 0;
}

int trySeekFile(File& file, int64_t offset) {
  if (!file.isOpen()) return ioError::fileNotOpen;
  if (int fault = injectedFault(FileOperation::seek)) return fault;
  if (offset < 0) return ioError::readFault;
  if (file.stream_) return offset == file.position_ ? 0 : ioError::accessDenied;
  file.position_ = offset;
  return 0;
}

int tryCloseFile(File& file) {
  if (!file.isOpen()) return 0;
  int result = 0;
  if (file.descriptor_ > STDERR_FILENO && ::close(file.descriptor_) != 0 && errno != EINTR)
    result = errorNumberOfErrno(errno);
  file.descriptor_ = -1;
  for (File::ReadAhead& ahead : file.readAhead_) ahead.length = 0;
  file.knownSize_ = -1;
  file.identity_ = {};
  return result;
}

Status openFile(File& file, std::string_view name, OpenMode mode) {
  return checked(tryOpenFile(file, name, mode), "open", file);
}

Expected<size_t> readSome(File& file, void* buffer, size_t count) {
  size_t bytesRead = 0;
  if (int error = tryReadSome(file, buffer, count, bytesRead)) return checked(error, "read", file).error();
  return bytesRead;
}

Status readExact(File& file, void* buffer, size_t count) {
  return checked(tryReadExact(file, buffer, count), "read", file);
}

Status writeAll(File& file, const void* buffer, size_t count) {
  return checked(tryWriteAll(file, buffer, count), "write", file);
}

Status writeTextToFile(File& file, std::string_view text) { return writeAll(file, text.data(), text.size()); }

Status seekFile(File& file, int64_t offset) { return checked(trySeekFile(file, offset), "seek", file); }

Expected<int64_t> fileSize(File& file) {
  if (!file.isOpen()) return checked(ioError::fileNotOpen, "size", file).error();
  if (file.isStream()) return int64_t{0};
  if (file.knownSize_ >= 0 && file.sizeGeneration_ == fileGeneration) return file.knownSize_;
  struct stat info {};
  if (fstat(file.descriptor(), &info) != 0) return checked(ioError::readFault, "size", file).error();
  file.knownSize_ = static_cast<int64_t>(info.st_size);
  file.sizeGeneration_ = fileGeneration;
  return file.knownSize_;
}

Status closeFile(File& file) { return checked(tryCloseFile(file), "close", file); }

Status readAt(File& file, int64_t offset, void* buffer, size_t count) {
  if (Status seek = seekFile(file, offset); !seek) return seek;
  return readExact(file, buffer, count);
}

Status writeAt(File& file, int64_t offset, const void* buffer, size_t count) {
  if (Status seek = seekFile(file, offset); !seek) return seek;
  return writeAll(file, buffer, count);
}

bool isSameFile(std::string_view name, const File& file) {
  struct stat named {}, opened {};
  std::string path(name);
  if (!file.isOpen() || path.empty() || stat(path.c_str(), &named) != 0 ||
      fstat(file.descriptor(), &opened) != 0)
    return false;
  return named.st_dev == opened.st_dev && named.st_ino == opened.st_ino;
}

std::optional<FileIdentity> identityOfName(std::string_view name) {
  struct stat info {};
  const std::string path = resolveFileName(name);
  if (path.empty() || stat(path.c_str(), &info) != 0) return std::nullopt;
  return FileIdentity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
}

bool isRegularFile(const File& file) {
  struct stat info {};
  return file.isOpen() && fstat(file.descriptor(), &info) == 0 && S_ISREG(info.st_mode);
}

void adoptDescriptor(File& file, int descriptor, std::string_view name) {
  tryCloseFile(file);
  ++fileGeneration;
  file.descriptor_ = descriptor;
  file.name_ = std::string(name);
  file.position_ = 0;
  file.stream_ = false;
}

int tryDeleteFile(std::string_view name) {
  ++fileGeneration;
  std::string path = resolveFileName(name);
  return ::unlink(path.c_str()) == 0 ? 0 : errorOfFailedOpen(errno, name);
}

