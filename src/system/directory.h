// Directory search by pattern with the attribute masks of the original file
// services. Hidden entries are those whose name begins with "."; there are no
// system files. Symbolic links to directories are never returned as
// directories, so a walk never follows one.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace attribute {
inline constexpr unsigned readOnly = 0x01;
inline constexpr unsigned hidden = 0x02;
inline constexpr unsigned system = 0x04;
inline constexpr unsigned directory = 0x10;
inline constexpr unsigned anyFile = 0x27;  // every entry that is not a directory
}  // namespace attribute

struct DirectoryEntry {
  std::string name;
  int64_t size = 0;
  unsigned attributes = 0;
  bool isDirectory() const { return (attributes & attribute::directory) != 0; }
};

// `*` matches any run of characters, `?` any one; ASCII case is ignored. A
// pattern ending in ".*" also matches names without a ".", as "*.*" did.
bool matchesPattern(std::string_view pattern, std::string_view name);

// Entries of the directory part of `pattern` (the current directory when it
// has none) whose names match its last part. Normal and read-only files are
// always returned; hidden entries and directories only when their bit is in
// `attributes`. "." and ".." never are. Sorted by name, byte by byte.
std::vector<DirectoryEntry> findEntries(std::string_view pattern, unsigned attributes);
// The same entries without their sizes and read-only bits (both left 0):
// only an entry whose kind the directory does not tell (a link, or any entry
// on a file system that does not say) is looked at further. For a caller
// that opens every entry anyway and learns its size there, this saves one
// look-up of every file.
std::vector<DirectoryEntry> findEntryNames(std::string_view pattern, unsigned attributes);
// findEntryNames, and from the same read of the directory every hidden name
// in it that begins with `hiddenPrefix` (a caller about to write an output
// there hands these to the writer, which then need not read it again).
std::vector<DirectoryEntry> findEntryNames(std::string_view pattern, unsigned attributes,
                                           std::string_view hiddenPrefix,
                                           std::vector<std::string>& hiddenNames);

// The subdirectories of `directory` that are not hidden and not links, by name.
std::vector<std::string> findSubdirectories(const std::string& directory);
