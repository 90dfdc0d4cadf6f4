#include "check/collection_command.h"

#include <algorithm>
#include <cstring>

#include "check/check_report.h"
#include "check/zip_members.h"
#include "database/database_files.h"
#include "database/image_identification.h"
#include "system/clock.h"
#include "system/descriptor_output.h"
#include "system/error_numbers.h"
#include "system/file_replacement.h"
#include "system/file_tree.h"
#include "system/file_view.h"
#include "system/files.h"
#include "system/locale_text.h"

namespace {
constexpr int standardOutput = 1;
constexpr int standardError = 2;
constexpr size_t outputBlock = 65536;
constexpr int64_t progressDelayMs = 500;  // a run shorter than this shows no progress
constexpr int64_t progressStepMs = 100;

void message(const std::string& text) {
  writeToDescriptor(standardError, "quorvex: " + printableSystemText(text) + "\n");
}

// "checked N of M files" on a terminal's standard error, once the run has
// taken longer than a moment, and gone again at the end.
class Progress {
 public:
  explicit Progress(size_t total)
      : total_(total), terminal_(descriptorIsTerminal(standardError)), start_(steadyMilliseconds()) {}
  void show(size_t done) {
    if (!terminal_) return;
    const int64_t now = steadyMilliseconds();
    if (now - start_ < progressDelayMs || now - lastShown_ < progressStepMs) return;
    lastShown_ = now;
    const std::string text = "checked " + std::to_string(done) + " of " + std::to_string(total_) + " files";
    width_ = std::max(width_, text.size());
    writeToDescriptor(standardError, "\r" + text);
  }
  void clear() {
    if (width_ > 0) writeToDescriptor(standardError, "\r" + std::string(width_, ' ') + "\r");
    width_ = 0;
  }

 private:
  size_t total_;
  bool terminal_;
  int64_t start_;
  int64_t lastShown_ = 0;
  size_t width_ = 0;
};

// Standard output in blocks, one write per many lines; on a terminal line
// by line, so that each result shows as it comes. The progress line goes
// before anything is written, so the two never share a line.
class Output {
 public:
  explicit Output(Progress& progress)
      : progress_(progress), lineByLine_(descriptorIsTerminal(standardOutput)) {}
  void add(const std::string& line) {
    pending_ += line;
    if (lineByLine_ || pending_.size() >= outputBlock) flush();
  }
  bool flush() {
    if (error_ == 0 && !pending_.empty()) {
      progress_.clear();
      error_ = tryWriteToDescriptor(standardOutput, pending_);
    }
    pending_.clear();
    return error_ == 0;
  }
  int error() const { return error_; }

 private:
  Progress& progress_;
  bool lineByLine_;
  std::string pending_;
  int error_ = 0;
};

struct Tally {
  size_t read = 0;         // images (and files that are none) looked at
  size_t unreadable = 0;   // paths or archives that could not be read
  size_t notAgreeing = 0;  // differ (and stay so), unknown, or no image
  size_t refused = 0;      // a header to write that was not written
  size_t written = 0;      // headers written (or, in a dry run, that would be)
};

struct Run {
  const CollectionRequest& request;
  const std::vector<GameDatabase>& databases;
  Output output;
  Tally tally;
  ZipReader zipReader{};  // loads libzip at the run's first archive
};

// The image with the header the database describes, through the whole-file
// writer: header, then every byte after the old header (or, for an image
// without one, every byte) exactly as it was. 0, or the error number.
int writeDescribedHeader(const std::string& path, std::span<const uint8_t> bytes, const ImageIdentity& identity) {
  FileReplacement replacement;
  if (int error = replacement.tryBegin(path)) return error;
  const auto rest = identity.kind == ImageKind::none ? bytes : bytes.subspan(headerByteCount);
  int error = tryWriteAll(replacement.file(), identity.describedHeader->data(), identity.describedHeader->size());
  if (error == 0) error = tryWriteAll(replacement.file(), rest.data(), rest.size());
  if (error == 0) error = replacement.tryCommit();
  if (error != 0) replacement.abandon();
  return error;
}

void report(Run& run, const ImagePlace& place, const ImageIdentity& identity, std::span<const uint8_t> bytes) {
  ++run.tally.read;
  const std::string shown = place.member.empty() ? place.path : place.path + ":" + place.member;
  run.output.add(run.request.json ? jsonLine(place, identity) : plainLine(place, identity));
  if (identity.verdict != Verdict::differs) {
    if (identity.verdict != Verdict::agrees) ++run.tally.notAgreeing;
    return;
  }
  if (run.request.command == CollectionCommand::check || run.request.dryRun) {
    ++run.tally.notAgreeing;
    if (run.request.dryRun && identity.describedHeader && place.member.empty()) ++run.tally.written;
    return;
  }
  std::string refusal;
  if (!place.member.empty())
    refusal = "images in zip archives are not changed";
  else if (!identity.describedHeader)
    refusal = identity.fixRefusal;
  else if (int error = writeDescribedHeader(place.path, bytes, identity))
    refusal = "cannot write it (" + ioErrorText(error) + ")";
  if (refusal.empty()) {
    ++run.tally.written;
    return;
  }
  ++run.tally.refused;
  message(shown + ": not changed: " + refusal);
}

void checkMember(Run& run, const std::string& path, const ZipMember& member) {
  const ImagePlace place{path, member.name};
  ImageIdentity identity;
  if (!member.error.empty()) {
    identity.verdict = Verdict::notAnImage;
    identity.reason = "cannot read the member (" + member.error + ")";
  } else if (auto reason = reasonNotAnImage({member.bytes.data(), std::min<size_t>(member.bytes.size(), 16)},
                                            member.bytes.size(), run.databases)) {
    identity.verdict = Verdict::notAnImage;
    identity.reason = *reason;
  } else {
    identity = identifyImage(member.bytes, run.databases, run.request.json);
  }
  report(run, place, identity, member.bytes);
}

void checkArchive(Run& run, const std::string& path, File& file) {
  FileView view;
  int error = tryViewWholeFile(file, view);
  std::string archiveError;
  if (error == 0)
    archiveError = run.zipReader.visitNesMembers(view.span(), largestImageSize,
                                                 [&](const ZipMember& member) { checkMember(run, path, member); });
  if (error == 0 && !view.complete()) error = ioError::readFault;
  if (error != 0 || !archiveError.empty()) {
    ++run.tally.unreadable;
    message(path + ": cannot read it as a zip archive (" + (error ? ioErrorText(error) : archiveError) + ")");
  }
}

void checkFile(Run& run, const std::string& path) {
  File file;
  if (int error = tryOpenFile(file, path, OpenMode::readOnly)) {
    ++run.tally.unreadable;
    message(path + ": cannot open it (" + ioErrorText(error) + ")");
    return;
  }
  if (isZipName(path)) {
    checkArchive(run, path, file);
    return;
  }
  // The first bytes and the size say whether the rest is worth reading.
  uint8_t start[16];
  size_t got = 0;
  while (got < sizeof start) {
    size_t count = 0;
    if (int error = tryReadSome(file, start + got, sizeof start - got, count)) {
      ++run.tally.unreadable;
      message(path + ": cannot read it (" + ioErrorText(error) + ")");
      return;
    }
    if (count == 0) break;
    got += count;
  }
  const Expected<int64_t> fileBytes = fileSize(file);
  if (!fileBytes) {
    ++run.tally.unreadable;
    message(path + ": cannot read it (" + ioErrorText(fileBytes.error().number) + ")");
    return;
  }
  const auto size = static_cast<uint64_t>(*fileBytes);
  ImageIdentity identity;
  if (auto reason = reasonNotAnImage({start, got}, size, run.databases)) {
    identity.verdict = Verdict::notAnImage;
    identity.reason = *reason;
    report(run, {path, ""}, identity, {});
    return;
  }
  FileView view;
  int error = tryViewWholeFile(file, view);
  if (error == 0) identity = identifyImage(view.span(), run.databases, run.request.json);
  if (error == 0 && !view.complete()) error = ioError::readFault;
  if (error != 0) {
    ++run.tally.unreadable;
    message(path + ": cannot read it (" + ioErrorText(error) + ")");
    return;
  }
  report(run, {path, ""}, identity, view.span());
}

bool collectionFileWanted(std::string_view name) { return isNesName(name) || isZipName(name); }
}  // namespace

int runCollectionCommand(CollectionCommand command, const std::vector<std::string>& arguments) {
  ParsedRequest parsed = parseCollectionArguments(command, arguments);
  if (!parsed.request) {
    writeToDescriptor(standardError, "quorvex: " + parsed.usageError + "\n" + collectionUsageText());
    return collectionExit::usageOrNothingRead;
  }
  const CollectionRequest& request = *parsed.request;

  const DatabaseSearch search = databaseSearchFromEnvironment(request.databases);
  LoadedDatabases loaded = loadDatabases(databasePaths(search));
  for (const DatabaseProblem& problem : loaded.problems) message(problem.describe());
  if (loaded.databases.empty() && loaded.problems.empty()) {
    const std::string folder = databaseFolder(search.xdgDataHome, search.home);
    message("no database found: name one with --db FILE or QUORVEX_DB" +
            (folder.empty() ? std::string() : ", or put it in " + folder + "/"));
  }

  const std::vector<TreeEntry> entries = filesUnder(request.paths, collectionFileWanted);
  Progress progress(entries.size());
  Run run{request, loaded.databases, Output(progress), {}};
  for (size_t i = 0; i < entries.size(); ++i) {
    progress.show(i);
    const TreeEntry& entry = entries[i];
    switch (entry.kind) {
      case TreeEntryKind::file: checkFile(run, entry.path); break;
      case TreeEntryKind::missing:
        ++run.tally.unreadable;
        message(entry.path + ": no such file or folder");
        break;
      case TreeEntryKind::unreadable:
        ++run.tally.unreadable;
        message(entry.path + ": cannot read it (" + ioErrorText(entry.error) + ")");
        break;
      case TreeEntryKind::other:
        ++run.tally.unreadable;
        message(entry.path + ": neither a file nor a folder");
        break;
    }
    if (run.output.error() != 0) break;
  }
  progress.clear();
  if (!run.output.flush()) {
    message("cannot write to standard output (" + ioErrorText(run.output.error()) + ")");
    return collectionExit::usageOrNothingRead;
  }
  if (command == CollectionCommand::fixHeaders && run.tally.written > 0)
    message(std::to_string(run.tally.written) + (run.tally.written == 1 ? " header" : " headers") +
            (request.dryRun ? " would be written (dry run)" : " written"));

  if (run.tally.read == 0) return collectionExit::usageOrNothingRead;
  const Tally& tally = run.tally;
  return tally.unreadable == 0 && tally.notAgreeing == 0 && tally.refused == 0 ? collectionExit::allAgree
                                                                               : collectionExit::somethingWrong;
}
