#include "patch/patch_command.h"

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "patch/bps_patch.h"
#include "patch/ips_ending.h"
#include "patch/ips_patcher.h"
#include "patch/patch_format.h"
#include "patch/source_forms.h"
#include "patch/ups_patch.h"
#include "platform/console.h"
#include "platform/error_numbers.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/in_place_rewrite.h"
#include "platform/run_end.h"
#include "platform/terminal.h"
#include "shell/run_state.h"

namespace {
using Bytes = std::vector<uint8_t>;

constexpr int startupColor = 7;
constexpr int red = 4;
constexpr size_t readChunk = 65536;

void writeRedLine(std::string_view text) {
  setTextColor(red);
  writeLine(text);
  setTextColor(startupColor);
}

// A refusal: the file is not touched and the run ends as an orderly one.
[[noreturn]] void refuse(std::string_view text) {
  writeRedLine(text);
  endRun(1);
}

// A patch that ends before its end marker: the report a read past the end
// of the patch gives.
[[noreturn]] void patchEndsEarly(const std::string& patchName) {
  runtimeError(ioError::readFault, "cannot read " + patchName);
}

void writePassLine(uint32_t pass) {
  moveCursor(1, 5);
  writeText("Pass no: " + std::to_string(pass));
}

// The whole patch: a file in one read, standard input to its end. A patch
// is held in memory, so one larger than any target may be is refused.
Bytes readWholePatch(File& patch) {
  Bytes bytes;
  if (!patch.isStream()) {
    const int64_t size = fileSize(patch);
    if (static_cast<uint64_t>(size) > largestPatchTarget)
      refuse("The patch is too large: " + std::to_string(size) + " bytes, at most " +
             std::to_string(largestPatchTarget));
    bytes.resize(static_cast<size_t>(size));
    readAt(patch, 0, bytes.data(), bytes.size());
    return bytes;
  }
  for (;;) {
    const size_t loaded = bytes.size();
    if (loaded > largestPatchTarget)
      refuse("The patch is too large: more than " + std::to_string(largestPatchTarget) + " bytes");
    bytes.resize(loaded + readChunk);
    const size_t got = readSome(patch, bytes.data() + loaded, readChunk);
    bytes.resize(loaded + got);
    if (got == 0) return bytes;
  }
}

Bytes readWholeTarget(File& target) {
  Bytes bytes(static_cast<size_t>(fileSize(target)));
  if (!bytes.empty()) readAt(target, 0, bytes.data(), bytes.size());
  return bytes;
}

// What became of the write: in place, when the directory takes no new file.
struct WriteOutcome {
  bool inPlace = false;
};

// The result replaces the target in one step; or, where the directory
// refuses the replacement's temporary, is written over it once its size is
// reserved. A failure ends the run with the runtime error report.
WriteOutcome writeResult(File& target, const Bytes& result) {
  const std::string& name = run.imageFileName;
  FileReplacement replacement;
  int error = replacement.tryBegin(name);
  if (error == 0) {
    error = tryWriteAll(replacement.file(), result.data(), result.size());
    if (error == 0)
      error = replacement.tryCommit();  // on a failure the temporary is gone
    else
      replacement.abandon();
    if (error != 0) {
      endLine();
      writeRedLine(name + " could not be written: it is unchanged");
      runtimeError(error, "cannot write " + name);
    }
    return {};
  }
  if (!replacementRefusedByDirectory(name)) runtimeError(error, "cannot create " + name);

  error = tryReserveFileSize(target, static_cast<int64_t>(result.size()));
  if (error != 0) {
    endLine();
    writeRedLine("No room to write " + name + " in place: it is unchanged");
    runtimeError(error, "cannot write " + name);
  }
  checkForSignal();
  error = tryRewriteInPlace(target, result.data(), result.size());
  if (error != 0) {
    endLine();
    writeRedLine(name + " could not be written in place: it may be damaged");
    runtimeError(error, "cannot write " + name);
  }
  return {true};
}

// The end every patched run shares: the final pass line, the result
// written (unless it is the file as it was), the closing line and the notes.
[[noreturn]] void finishPatch(File& target, uint32_t passes, const Bytes* result,
                              const std::vector<std::string>& notes) {
  writePassLine(passes);
  WriteOutcome outcome;
  if (result) outcome = writeResult(target, *result);
  closeFile(target);
  endLine();
  writeLine("PATCH Completed.....");
  for (const std::string& note : notes) writeLine(note);
  if (outcome.inPlace)
    writeLine("The directory takes no new file: " + run.imageFileName + " was written in place");
  endRun(1);
}

[[noreturn]] void applyIps(File& target, const Bytes& patch, const std::string& patchName) {
  size_t afterMarker = 0;
  if (!findIpsEndMarker(patch, afterMarker)) patchEndsEarly(patchName);
  const IpsEnding ending = readIpsEnding(std::span(patch).subspan(afterMarker));
  const IpsPlan plan = planIpsPatch(patch);

  // 3, 4. The records, one pass each; the end marker shows one more.
  writeLine("Valid Patch File");
  writeLine("Patching File............");
  Bytes bytes = readWholeTarget(target);
  const size_t oldLength = bytes.size();
  const uint64_t recordsEnd = plan.windows.empty() ? 0 : static_cast<uint64_t>(plan.windows.back().end);
  // A record past the end grows the file; the bytes of the gap hold zero.
  bytes.resize(std::max<size_t>(oldLength, recordsEnd), 0);
  bool changed = bytes.size() != oldLength;
  uint32_t pass = plan.emptyRecords;
  for (const IpsWindow& window : plan.windows) {
    uint8_t* at = bytes.data() + window.start;
    if (!changed) changed = windowChanges(patch, plan, window, at);
    patchWindow(patch, plan, window, at);
    pass += window.recordsEnding;
    if (frameDue()) writePassLine(pass);
  }
  bytes.resize(ipsResultLength(bytes.size(), recordsEnd, ending));
  changed = changed || bytes.size() != oldLength;

  std::vector<std::string> notes;
  if (ending.ignoredBytes > 0)
    notes.push_back(std::to_string(ending.ignoredBytes) + " bytes after the end marker were ignored");
  finishPatch(target, pass + 1, changed ? &bytes : nullptr, notes);
}

std::string formLine(SourceForm form) {
  switch (form) {
    case SourceForm::withoutHeader:
      return "The patch fits the file without its 16-byte iNES header, which is kept";
    case SourceForm::withoutFooter:
      return "The patch fits the file without its blank title footer, which is left off";
    case SourceForm::withoutHeaderAndFooter:
      return "The patch fits the file without its iNES header (kept) and blank footer";
    case SourceForm::asItIs:
      break;
  }
  return "";
}

enum class Format { bps, ups };

[[noreturn]] void applyChecked(File& target, const Bytes& patch, Format format) {
  CheckedPatch checked;
  std::string problem = format == Format::bps ? checkBpsPatch(patch, checked) : checkUpsPatch(patch, checked);
  if (!problem.empty()) refuse(problem);

  writeLine("Valid Patch File");
  writeLine("Patching File............");
  const Bytes bytes = readWholeTarget(target);
  const SourceMatch match = matchSource(bytes, checked.sourceSize, checked.sourceCrc);
  if (!match.found) {
    writeRedLine("This is not the file the patch was made for: it is unchanged");
    refuse("Expected CRC32 " + crcText(checked.sourceCrc) + ", " + std::to_string(checked.sourceSize) +
           " bytes; found CRC32 " + crcText(match.fileCrc) + ", " + std::to_string(bytes.size()) + " bytes");
  }
  if (match.form != SourceForm::asItIs) writeLine(formLine(match.form));

  const PatchBytes source = std::span(bytes).subspan(match.start, match.length);
  Bytes made;
  problem = format == Format::bps ? applyBpsPatch(patch, checked, source, made)
                                  : applyUpsPatch(patch, checked, source, made);
  if (!problem.empty()) {
    writeRedLine(problem);
    refuse(run.imageFileName + " is unchanged");
  }
  // What stood before the source (a header) stays in front of the result.
  Bytes result(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(match.start));
  result.insert(result.end(), made.begin(), made.end());
  const bool changed = result != bytes;
  finishPatch(target, checked.steps + 1, changed ? &result : nullptr, {});
}
}  // namespace

void showPatchUsage() {
  writeLine("No options were specified");
  writeLine("Please use the following format:");
  writeLine("Quorvex.EXE -P TEST.NES TEST.IPS");
  endRun(1);
}

void applyPatch() {
  // 1. The target for reading and writing, then the patch for reading only.
  File target;
  openFile(target, run.imageFileName, OpenMode::readWrite);
  if (static_cast<uint64_t>(fileSize(target)) > largestPatchTarget)
    refuse(run.imageFileName + " is too large to patch: more than " + std::to_string(largestPatchTarget) +
           " bytes");
  File patchFile;
  if (run.patchFileName.empty()) {
    // Nobody types a patch at a terminal: no patch was named.
    if (inputIsTerminal()) showPatchUsage();
    tryOpenStandardInput(patchFile);
  } else {
    openFile(patchFile, run.patchFileName, OpenMode::readOnly);
    if (isSameFile(run.patchFileName, target)) refuse("The patch and the file to patch are the same file");
  }
  const Bytes patch = readWholePatch(patchFile);
  const std::string patchName = patchFile.name();
  closeFile(patchFile);

  // 2. The format, by the patch's first bytes.
  if (isBpsPatch(patch)) applyChecked(target, patch, Format::bps);
  if (isUpsPatch(patch)) applyChecked(target, patch, Format::ups);
  constexpr std::string_view ipsHeader = "PATCH";
  if (patch.size() < ipsHeader.size()) patchEndsEarly(patchName);
  if (!std::equal(ipsHeader.begin(), ipsHeader.end(), patch.begin())) {
    writeLine("The input patch file is invalid.....");
    showPatchUsage();
  }
  applyIps(target, patch, patchName);
}
