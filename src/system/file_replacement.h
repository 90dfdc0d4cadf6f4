// A file written whole or not at all. The new content goes into a temporary
// file in the output's own directory, and only when it is complete does it
// take the output's name, in one rename: a failure on the way (a full disk,
// a refused write, a signal, any end of the run before the commit) leaves the
// old output, or none, exactly as it was, and removes the temporary.
//
//   FileReplacement output;
//   if (Status begun = beginReplacement(output, "GAME.FFE"); !begun) return begun;
//   ...writeAll(output.file(), bytes, size)...  // the usual file operations
//   return commitReplacement(output);            // now GAME.FFE is the new file
//
// A replacement that goes out of scope uncommitted (its step failed and
// returned) removes its temporary; a signal, which ends the process without
// running destructors, removes every temporary still open, however many.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "system/files.h"

// How a replacement is written.
struct ReplacementOptions {
  // Forced to disk, the content before the rename and the directory after
  // it: once the commit returns, a power failure leaves the new output
  // whole. An output the program makes again at will from files it does not
  // change (the listing) may skip this: it still takes its name in one
  // rename, so nobody ever reads it half written and a failure on the way
  // leaves the old one, but a power failure soon after may leave the earlier
  // output or, on some file systems, an empty one.
  bool forcedToDisk = true;
  // The names in the output's directory that begin with its temporaries'
  // prefix (temporaryPrefixOf), as the caller read them just before; null
  // has tryBegin read the directory for them.
  const std::vector<std::string>* temporaryCandidates = nullptr;
};

// What the names of the temporaries of an output named `name` begin with.
std::string temporaryPrefixOf(std::string_view name);

class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement();  // an uncommitted temporary is removed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  // The temporary goes with the move; one moved over is removed first.
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&& other) noexcept;

  // Starts the replacement of `name`, exactly as spelt: an entry whose name
  // differs only in case is another file and stays, the output is made
  // beside it (a caller that rewrites an input passes the name the input
  // was found under). An output that is a link to a file is replaced where
  // the link leads; a link that leads nowhere is replaced by the file. The
  // temporary is a hidden file beside the output whose name carries this
  // process's id; temporaries of the same output whose process is gone
  // (left by a run that was killed) are removed first. 0, or the error number: 5 when the output is a read-only file or
  // no regular file at all (a directory, a device, a pipe: none is ever
  // replaced), or the error of creating the temporary.
  int tryBegin(std::string_view name, const ReplacementOptions& options = {});
  // The temporary, open for reading and writing, empty at the start. Reports
  // of its failures name the output.
  File& file() { return file_; }
  // The content to disk, the mode (and, where allowed, the owner) of the
  // file it replaces (a new file gets the mode a created file gets), the
  // rename over the output, and the directory to disk (the two syncs only
  // when the options asked for them). 0, or the error
  // number; on a failure the temporary is gone and the output as it was.
  int tryCommit();
  // Removes the temporary; the output stays as it was. Safe to call twice.
  void abandon();

  bool isActive() const { return !temporaryPath_.empty(); }
  // The output's name as given.
  const std::string& name() const { return name_; }

 private:
  friend int tryCommitTogether(std::span<FileReplacement* const> members, std::string& failedName);
  // The two halves of a commit: the content, mode and owner to disk; then
  // the rename and the directory to disk.
  int prepareCommit();
  int finishCommit();

  File file_;
  std::string name_;
  std::string outputPath_;     // the entry that will be replaced
  std::string temporaryPath_;  // empty when no temporary exists
  bool forcedToDisk_ = true;
};

// True when `name`, exactly as spelt, leads (by any link) to an entry that is
// not a regular file: a directory, a device, a pipe or a socket. The writer
// never replaces one: a plain file would take the place of a device node
// such as the one a link to /dev/null leads to.
bool isNoRegularFile(std::string_view name);

// The outputs that make one whole (the files of a set): each is written to
// disk first, and only when all of them are there are they renamed over
// their outputs, one after another. Members that were never begun are
// passed over. 0, or the error number and the name of the member that
// failed; every temporary left is removed.
int tryCommitTogether(std::span<FileReplacement* const> members, std::string& failedName);

// Checked forms: a failure is "cannot create NAME" (begin) or "cannot write
// NAME" (commit); the temporary is removed then or, for a begun one, when
// the replacement goes.
Status beginReplacement(FileReplacement& replacement, std::string_view name,
                        const ReplacementOptions& options = {});
Status commitReplacement(FileReplacement& replacement);
Status commitTogether(std::span<FileReplacement* const> members);
