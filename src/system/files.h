// Byte-granular files: whole bytes are read or written at the file's position,
// and every access positions the file first. Names match without regard to
// case, as on the original file system.
//
// Two forms of each operation: the checked form returns the failure as a
// SystemError (the error number, what was being done, the file's name) for
// its caller to pass up, and the top of the program reports it as
// "Runtime error N: cannot <verb> <file>"; the try form returns the bare
// error number (0 on success) for the few places with a check of their own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "system/expected.h"

// Only existing files are opened: every file the run makes is made by the
// whole-file writer (system/file_replacement.h), and by nothing else.
enum class OpenMode {
  readWrite,  // an existing file, for reading and writing (a read-only file fails)
  readOnly,   // an existing file, for reading
};

// Which file a name or an open handle leads to: two are the same file when
// their device and inode are, whatever the names and links on the way.
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator==(const FileIdentity&) const = default;
};

class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();  // closes quietly

  bool isOpen() const { return descriptor_ >= 0; }
  const std::string& name() const { return name_; }
  int64_t position() const { return position_; }
  int descriptor() const { return descriptor_; }
  bool isStream() const { return stream_; }
  // The file as the open found it (from the look-up the open makes anyway).
  FileIdentity identity() const { return identity_; }

 private:
  friend int tryOpenFile(File&, std::string_view, OpenMode);
  friend int tryOpenStandardInput(File&);
  friend int tryReadSome(File&, void*, size_t, size_t&);
  friend int tryWriteAll(File&, const void*, size_t);
  friend int trySeekFile(File&, int64_t);
  friend int tryCloseFile(File&);
  friend Expected<int64_t> fileSize(File&);
  friend void adoptDescriptor(File&, int, std::string_view);
  int descriptor_ = -1;
  std::string name_;
  int64_t position_ = 0;
  bool stream_ = false;  // standard input: read in order, no positioning
  FileIdentity identity_;

  // What this handle last learned of the file, valid while no file has been
  // written, created or deleted by the run and no child program has run
  // since (`seenGeneration`): the size, and the bytes around the last two
  // small reads. A run that reads a few header bytes and a title from each
  // of thousands of images then makes one read per image, not four.
  static constexpr size_t readAheadSize = 256;
  struct ReadAhead {
    int64_t start = 0;
    size_t length = 0;
    bool reachesEnd = false;  // the file ended inside it
    uint64_t seenGeneration = 0;
    uint8_t bytes[readAheadSize];
  };
  ReadAhead readAhead_[2] = {};
  int lastReadAhead_ = 0;
  int64_t knownSize_ = -1;
  uint64_t sizeGeneration_ = 0;
};

// Try forms: 0 on success, else the error number.
int tryOpenFile(File& file, std::string_view name, OpenMode mode);
int tryOpenStandardInput(File& file);  // standard input, read-only, named "standard input"
int tryReadSome(File& file, void* buffer, size_t count, size_t& bytesRead);
int tryReadExact(File& file, void* buffer, size_t count);  // short read: 100
int tryWriteAll(File& file, const void* buffer, size_t count);  // short write: 101
int trySeekFile(File& file, int64_t offset);
int tryCloseFile(File& file);

// Checked forms: the failure names what was being done ("read") and the
// file.
Status openFile(File& file, std::string_view name, OpenMode mode);
Expected<size_t> readSome(File& file, void* buffer, size_t count);  // 0 at the end
Status readExact(File& file, void* buffer, size_t count);
Status writeAll(File& file, const void* buffer, size_t count);
Status writeTextToFile(File& file, std::string_view text);
Status seekFile(File& file, int64_t offset);
Expected<int64_t> fileSize(File& file);
Status closeFile(File& file);
// Reads `count` bytes at `offset` (seek and read in one).
Status readAt(File& file, int64_t offset, void* buffer, size_t count);
Status writeAt(File& file, int64_t offset, const void* buffer, size_t count);

// Files may have changed other than through the run's own writes (a child
// program ran): what any handle remembers of its file is forgotten.
void forgetWhatFilesHold();

// True when `name` (exactly as spelt, as an output is written; links
// followed) is the very file `file` has open: the same device and inode,
// whatever the names.
bool isSameFile(std::string_view name, const File& file);

// The file `name` (matched without regard to case, links followed) leads to;
// nothing when there is none. Taken once, it is held against many open files
// by their identity() without looking the name up again for each.
std::optional<FileIdentity> identityOfName(std::string_view name);

// True when `file` is open on a regular file: not a device, a pipe or a
// socket, whose bytes are no file's content that could be replaced.
bool isRegularFile(const File& file);

// For the system layer's own units: `file` takes over an open descriptor, shown
// in reports under `name`.
void adoptDescriptor(File& file, int descriptor, std::string_view name);

// Deletes a file (matched without regard to case, as the inputs it stands
// for are found: a stale member of a set): 0 or the error number (2 when
// there is no such file).
int tryDeleteFile(std::string_view name);
// The name of the entry that `name` denotes: itself if it exists as typed,
// else the one entry of its directory equal to it ignoring ASCII case, else
// `name` unchanged.
std::string resolveFileName(std::string_view name);
// True when an entry of exactly that name is there (a link counts).
bool exactNameExists(std::string_view name);
