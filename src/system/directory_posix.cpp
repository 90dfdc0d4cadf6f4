#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "system/ascii_case.h"
#include "system/directory.h"
#include "system/directory_reader.h"

namespace {
bool globMatch(std::string_view pattern, std::string_view name) {
  // Iterative matching with one backtrack point for the last "*".
  size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || asciiLower(pattern[p]) == asciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool isHiddenName(std::string_view name) { return !name.empty() && name[0] == '.'; }
}  // namespace

bool matchesPattern(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  // "NAME.*" also matches NAME without any extension, as it did on the
  // original file system ("*.*" lists every entry).
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" &&
      name.find('.') == std::string_view::npos)
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

namespace {
std::vector<DirectoryEntry> searchDirectory(std::string_view pattern, unsigned attributes, bool details,
                                            std::string_view hiddenPrefix = {},
                                            std::vector<std::string>* hiddenNames = nullptr) {
  std::string directory;
  std::string_view namePattern = pattern;
  if (size_t slash = pattern.rfind('/'); slash != std::string_view::npos) {
    directory = std::string(pattern.substr(0, slash + 1));
    namePattern = pattern.substr(slash + 1);
  }
  std::vector<DirectoryEntry> found;
  DirectoryReader reader(directory);
  const int dirDescriptor = reader.descriptor();
  DirectoryReaderEntry entry;
  while (reader.next(entry)) {
    std::string_view name = entry.name;
    if (name == "." || name == "..") continue;
    if (hiddenNames && isHiddenName(name) && name.starts_with(hiddenPrefix)) hiddenNames->emplace_back(name);
    if (isHiddenName(name) && !(attributes & attribute::hidden)) continue;
    if (!matchesPattern(namePattern, name)) continue;
    DirectoryEntry result;
    result.name = std::string(name);
    if (isHiddenName(name)) result.attributes |= attribute::hidden;
    if (!details && (entry.type == EntryType::regularFile || entry.type == EntryType::directory)) {
      // The directory tells the kind; nothing else is wanted.
      if (entry.type == EntryType::directory) {
        if (!(attributes & attribute::directory)) continue;
        result.attributes |= attribute::directory;
      }
      found.push_back(std::move(result));
      continue;
    }
    struct stat info {};
    if (fstatat(dirDescriptor, entry.name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISLNK(info.st_mode)) {
      // A link to a file is listed as that file; a link to a directory is
      // neither, so no walk ever follows it.
      if (fstatat(dirDescriptor, entry.name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    }
    if (S_ISDIR(info.st_mode)) {
      if (!(attributes & attribute::directory)) continue;
      result.attributes |= attribute::directory;
    } else if (!S_ISREG(info.st_mode)) {
      continue;  // devices, sockets and pipes are no files to work on
    } else if (details) {
      result.size = static_cast<int64_t>(info.st_size);
    }
    if (details && (info.st_mode & 0222) == 0) result.attributes |= attribute::readOnly;
    found.push_back(std::move(result));
  }
  std::sort(found.begin(), found.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return found;
}
}  // namespace

std::vector<DirectoryEntry> findEntries(std::string_view pattern, unsigned attributes) {
  return searchDirectory(pattern, attributes, true);
}

std::vector<DirectoryEntry> findEntryNames(std::string_view pattern, unsigned attributes) {
  return searchDirectory(pattern, attributes, false);
}

std::vector<DirectoryEntry> findEntryNames(std::string_view pattern, unsigned attributes,
                                           std::string_view hiddenPrefix,
                                           std::vector<std::string>& hiddenNames) {
  hiddenNames.clear();
  return searchDirectory(pattern, attributes, false, hiddenPrefix, &hiddenNames);
}

std::vector<std::string> findSubdirectories(const std::string& directory) {
  std::vector<std::string> found;
  DirectoryReader reader(directory);
  DirectoryReaderEntry entry;
  while (reader.next(entry)) {
    if (isHiddenName(entry.name)) continue;  // also "." and ".."
    bool isDirectory = entry.type == EntryType::directory;
    if (entry.type == EntryType::unknown) {
      struct stat info {};
      isDirectory = fstatat(reader.descriptor(), entry.name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
                    S_ISDIR(info.st_mode);
    }
    if (isDirectory) found.emplace_back(entry.name);
  }
  std::sort(found.begin(), found.end());
  return found;
}
