#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "platform/test_mode.h"

namespace {
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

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

[[noreturn]] void fail(int errorNumber, const char* doing, const File& file) {
  runtimeError(errorNumber, std::string("cannot ") + doing + " " + file.name());
}
}  // namespace

int errorNumberOfErrno(int error) {
  switch (error) {
    case ENOENT: return ioError::fileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return ioError::pathNotFound;
    case EMFILE: case ENFILE: return ioError::tooManyOpenFiles;
    case ENOSPC: case EFBIG: case EDQUOT: return ioError::writeFault;
    case EIO: return ioError::readFault;
    case EBADF: return ioError::fileNotOpen;
    default: return ioError::accessDenied;  // EACCES, EPERM, EROFS, EISDIR, ETXTBSY ...
  }
}

std::string resolveFileName(std::string_view name) {
  std::string typed(name);
  struct stat info {};
  if (typed.empty() || lstat(typed.c_str(), &info) == 0) return typed;
  std::string directory, base;
  splitPath(name, directory, base);
  DIR* dir = opendir(directory.empty() ? "." : directory.c_str());
  if (!dir) return typed;
  std::vector<std::string> matches;
  while (dirent* entry = readdir(dir)) {
    if (equalsIgnoringCase(entry->d_name, base)) matches.emplace_back(entry->d_name);
  }
  closedir(dir);
  if (matches.empty()) return typed;
  // Two names that differ only in case cannot both exist on the original
  // system; take the first in byte order so the choice is stable.
  std::sort(matches.begin(), matches.end());
  return directory + matches.front();
}

File::File(File&& other) noexcept { *this = std::move(other); }

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (descriptor_ > STDERR_FILENO) ::close(descriptor_);
    descriptor_ = other.descriptor_;
    name_ = std::move(other.name_);
    position_ = other.position_;
    stream_ = other.stream_;
    other.descriptor_ = -1;
  }
  return *this;
}

File::~File() {
  if (descriptor_ > STDERR_FILENO) ::close(descriptor_);
}

int tryOpenFile(File& file, std::string_view name, OpenMode mode) {
  tryCloseFile(file);
  file.name_ = std::string(name);
  file.position_ = 0;
  file.stream_ = false;
  if (int fault = injectedFault(FileOperation::open)) return fault;
  if (name.empty()) return ioError::fileNotFound;
  std::string path = resolveFileName(name);
  struct stat info {};
  bool exists = stat(path.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return ioError::accessDenied;
  if (exists && mode != OpenMode::readOnly && isReadOnlyFile(info)) return ioError::accessDenied;
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::readWrite: flags |= O_RDWR; break;
    case OpenMode::readOnly: flags |= O_RDONLY; break;
    case OpenMode::create: flags |= O_RDWR | O_CREAT | O_TRUNC; break;
  }
  int descriptor;
  do {
    descriptor = ::open(path.c_str(), flags, 0666);
  } while (descriptor < 0 && errno == EINTR);
  if (descriptor < 0) return errorOfFailedOpen(errno, name);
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

int tryReadSome(File& file, void* buffer, size_t count, size_t& bytesRead) {
  bytesRead = 0;
  if (!file.isOpen()) return ioError::fileNotOpen;
  if (int fault = injectedFault(FileOperation::read)) return fault;
  auto* bytes = static_cast<char*>(buffer);
  while (bytesRead < count) {
    ssize_t n = file.stream_
                    ? ::read(file.descriptor_, bytes + bytesRead, count - bytesRead)
                    : ::pread(file.descriptor_, bytes + bytesRead, count - bytesRead,
                              file.position_);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return ioError::readFault;
    if (n == 0) break;
    bytesRead += static_cast<size_t>(n);
    file.position_ += n;
  }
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
  return result;
}

void openFile(File& file, std::string_view name, OpenMode mode) {
  if (int error = tryOpenFile(file, name, mode))
    fail(error, mode == OpenMode::create ? "create" : "open", file);
}

size_t readSome(File& file, void* buffer, size_t count) {
  size_t bytesRead = 0;
  if (int error = tryReadSome(file, buffer, count, bytesRead)) fail(error, "read", file);
  return bytesRead;
}

void readExact(File& file, void* buffer, size_t count) {
  if (int error = tryReadExact(file, buffer, count)) fail(error, "read", file);
}

void writeAll(File& file, const void* buffer, size_t count) {
  if (int error = tryWriteAll(file, buffer, count)) fail(error, "write", file);
}

void writeTextToFile(File& file, std::string_view text) { writeAll(file, text.data(), text.size()); }

void seekFile(File& file, int64_t offset) {
  if (int error = trySeekFile(file, offset)) fail(error, "seek", file);
}

int64_t fileSize(File& file) {
  if (!file.isOpen()) fail(ioError::fileNotOpen, "size", file);
  if (file.isStream()) return 0;
  struct stat info {};
  if (fstat(file.descriptor(), &info) != 0) fail(ioError::readFault, "size", file);
  return static_cast<int64_t>(info.st_size);
}

void closeFile(File& file) {
  if (int error = tryCloseFile(file)) fail(error, "close", file);
}

void readAt(File& file, int64_t offset, void* buffer, size_t count) {
  seekFile(file, offset);
  readExact(file, buffer, count);
}

void writeAt(File& file, int64_t offset, const void* buffer, size_t count) {
  seekFile(file, offset);
  writeAll(file, buffer, count);
}

void deleteFile(std::string_view name) {
  std::string path = resolveFileName(name);
  if (::unlink(path.c_str()) != 0)
    runtimeError(errorOfFailedOpen(errno, name), "cannot delete " + std::string(name));
}
