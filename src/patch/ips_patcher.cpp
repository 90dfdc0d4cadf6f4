#include "patch/ips_patcher.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/error_numbers.h"
#include "platform/file_replacement.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "shell/console_screen.h"
#include "shell/output_files.h"
#include "shell/run_state.h"

namespace {
constexpr std::string_view patchHeader = "PATCH";
constexpr size_t readChunk = 65536;

// Adds the next piece of the patch to `bytes`: the rest of a patch file in
// one read, or up to one chunk of standard input. False at the end of the patch.
bool loadMorePatch(File& patch, std::vector<uint8_t>& bytes) {
  size_t wanted = readChunk;
  if (!patch.isStream()) {
    int64_t size = fileSize(patch);
    if (size > static_cast<int64_t>(bytes.size()))
      wanted = std::max(wanted, static_cast<size_t>(size) - bytes.size());
  }
  size_t loaded = bytes.size();
  bytes.resize(loaded + wanted);
  size_t got = readSome(patch, bytes.data() + loaded, wanted);
  bytes.resize(loaded + got);
  return got > 0;
}

// A patch that ends before its end marker: the report a read past the end
// of the patch gives.
[[noreturn]] void patchEndsEarly(const File& patch) {
  runtimeError(ioError::readFault, "cannot read " + patch.name());
}

// The target as it is, into the new file that will replace it.
void copyTarget(File& target, File& into) {
  std::vector<uint8_t> buffer(readChunk);
  seekFile(target, 0);
  while (size_t got = readSome(target, buffer.data(), buffer.size())) writeAll(into, buffer.data(), got);
}

void writePassLine(uint32_t pass) {
  moveCursor(1, 5);
  writeText("Pass no: " + std::to_string(pass));
}

// The window of the target that holds `offset`.
size_t windowOf(int64_t offset) { return static_cast<size_t>(offset / ipsWindowSize); }

// Enough windows for the highest offset and the longest record.
constexpr size_t windowSlots = ((int64_t{1} << 24) + (int64_t{1} << 16)) / ipsWindowSize + 1;

// Calls `each(record, recordStart)` for every record of a complete patch.
template <typename Each>
void forEachRecord(const std::vector<uint8_t>& patch, Each each) {
  IpsRecord record;
  size_t position = patchHeader.size();
  for (;;) {
    size_t recordStart = position;
    if (nextIpsStep(patch, position, record) != IpsStep::record) return;
    each(record, recordStart);
  }
}

// The windows one after the other, each read, patched and written back;
// bytes of a window past the target's old end that no record writes are the
// gap, and hold zero. The pass line shows the records done so far whenever
// a frame is due; the final count is written by the caller.
void applyPlan(File& target, const std::vector<uint8_t>& patch, const IpsPlan& plan, uint32_t& pass) {
  pass += plan.emptyRecords;
  std::vector<uint8_t> bytes(static_cast<size_t>(ipsWindowSize));
  for (const IpsWindow& window : plan.windows) {
    const auto size = static_cast<size_t>(window.end - window.start);
    seekFile(target, window.start);
    size_t held = readSome(target, bytes.data(), size);
    std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(held),
              bytes.begin() + static_cast<std::ptrdiff_t>(size), uint8_t{0});
    patchWindow(patch, plan, window, bytes.data());
    writeAt(target, window.start, bytes.data(), size);
    pass += window.recordsEnding;
    if (frameDue()) writePassLine(pass);
  }
}
}  // namespace

IpsStep nextIpsStep(const std::vector<uint8_t>& bytes, size_t& position, IpsRecord& record) {
  size_t available = bytes.size() - position;
  const uint8_t* at = bytes.data() + position;
  if (available < 3) return IpsStep::needMore;
  // Three offset bytes "EOF" always end the patch; no record starts at 0x454F46.
  if (at[0] == 'E' && at[1] == 'O' && at[2] == 'F') {
    position += 3;
    return IpsStep::endMarker;
  }
  if (available < 5) return IpsStep::needMore;
  uint32_t offset = (uint32_t{at[0]} << 16) | (uint32_t{at[1]} << 8) | at[2];
  uint32_t size = (uint32_t{at[3]} << 8) | at[4];
  if (size > 0) {
    if (available < 5 + size) return IpsStep::needMore;
    record = IpsRecord{offset, size, false, 0, position + 5};
    position += 5 + size;
    return IpsStep::record;
  }
  // Size 0: a run-length record, count (2 bytes) and fill byte.
  if (available < 8) return IpsStep::needMore;
  record = IpsRecord{offset, (uint32_t{at[5]} << 8) | at[6], true, at[7], 0};
  position += 8;
  return IpsStep::record;
}

IpsPlan planIpsPatch(const std::vector<uint8_t>& patch) {
  // Counting sort of the records' pieces by window: count, place, fill in
  // patch order.
  IpsPlan plan;
  std::vector<IpsWindow> slots(windowSlots);
  for (IpsWindow& slot : slots) slot.start = std::numeric_limits<int64_t>::max();
  size_t pieceCount = 0;
  forEachRecord(patch, [&](const IpsRecord& record, size_t) {
    ++plan.recordCount;
    if (record.length == 0) {
      ++plan.emptyRecords;
      return;
    }
    const int64_t start = record.offset;
    const int64_t end = start + record.length;
    for (size_t w = windowOf(start); w <= windowOf(end - 1); ++w) {
      IpsWindow& slot = slots[w];
      const auto windowStart = static_cast<int64_t>(w) * ipsWindowSize;
      slot.start = std::min(slot.start, std::max(start, windowStart));
      slot.end = std::max(slot.end, std::min(end, windowStart + ipsWindowSize));
      ++slot.pieceCount;
      ++pieceCount;
    }
    ++slots[windowOf(end - 1)].recordsEnding;
  });

  size_t next = 0;
  for (IpsWindow& slot : slots) {
    slot.firstPiece = next;
    next += slot.pieceCount;
  }
  plan.pieces.resize(pieceCount);
  std::vector<size_t> placed(windowSlots, 0);
  forEachRecord(patch, [&](const IpsRecord& record, size_t) {
    if (record.length == 0) return;
    const int64_t end = int64_t{record.offset} + record.length;
    for (size_t w = windowOf(record.offset); w <= windowOf(end - 1); ++w) {
      const auto windowStart = static_cast<int64_t>(w) * ipsWindowSize;
      const int64_t pieceStart = std::max<int64_t>(record.offset, windowStart);
      const int64_t pieceEnd = std::min(end, windowStart + ipsWindowSize);
      IpsPiece& piece = plan.pieces[slots[w].firstPiece + placed[w]++];
      piece.start = static_cast<uint32_t>(pieceStart);
      piece.length = static_cast<uint16_t>(pieceEnd - pieceStart);
      piece.runLength = record.runLength;
      piece.fill = record.fill;
      piece.dataStart = record.dataStart + static_cast<size_t>(pieceStart - record.offset);
    }
  });

  for (const IpsWindow& slot : slots)
    if (slot.pieceCount > 0) plan.windows.push_back(slot);
  return plan;
}

void patchWindow(const std::vector<uint8_t>& patch, const IpsPlan& plan, const IpsWindow& window,
                 uint8_t* bytes) {
  const IpsPiece* piece = plan.pieces.data() + window.firstPiece;
  for (const IpsPiece* last = piece + window.pieceCount; piece != last; ++piece) {
    uint8_t* into = bytes + (piece->start - window.start);
    if (piece->runLength)
      std::memset(into, piece->fill, piece->length);
    else
      std::memcpy(into, patch.data() + piece->dataStart, piece->length);
  }
}

void showPatchUsage() {
  writeLine("No options were specified");
  writeLine("Please use the following format:");
  writeLine("Quorvex.EXE -P TEST.NES TEST.IPS");
  endRun(1);
}

void applyIpsPatch() {
  // 1. The target, which the patch will replace, and the patch for reading
  // only. A write-protected target is said to be one and stays as it is.
  File target;
  File patch;
  const std::string& targetName = run.imageFileName;
  if (int error = tryOpenFile(target, targetName, OpenMode::readWrite)) {
    if (error != ioError::accessDenied) runtimeError(error, "cannot open " + targetName);
    const std::string before = "The file named ", after = " is write-protected; nothing is patched.";
    writeLine(before + shownNameOnRow(targetName, before.size() + after.size()) + after);
    endRun(error);
  }
  if (run.patchFileName.empty())
    tryOpenStandardInput(patch);
  else
    openFile(patch, run.patchFileName, OpenMode::readOnly);

  // 2. The header.
  std::vector<uint8_t> bytes;
  while (bytes.size() < patchHeader.size()) {
    if (!loadMorePatch(patch, bytes)) patchEndsEarly(patch);
  }
  if (!std::equal(patchHeader.begin(), patchHeader.end(), bytes.begin())) {
    writeLine("The input patch file is invalid.....");
    showPatchUsage();
  }

  // The whole patch, to its end marker, before the target is touched: a
  // patch cut short must not leave a half-patched file behind.
  IpsRecord record;
  for (size_t position = patchHeader.size();;) {
    IpsStep step = nextIpsStep(bytes, position, record);
    if (step == IpsStep::endMarker) break;
    if (step == IpsStep::needMore && !loadMorePatch(patch, bytes)) patchEndsEarly(patch);
  }
  const IpsPlan plan = planIpsPatch(bytes);

  // The patched file is written whole beside the target and takes its name
  // only when complete, so a failure or a signal on the way leaves the
  // target as it was. A target that is the patch itself, or the data file,
  // is refused before anything is written.
  FileReplacement output;
  beginOutput(output, targetName, {&patch});
  closeFile(patch);

  // 3, 4. The records, one pass each; the end marker shows one more.
  writeLine("Valid Patch File");
  writeLine("Patching File............");
  copyTarget(target, output.file());
  closeFile(target);
  uint32_t pass = 0;
  applyPlan(output.file(), bytes, plan, pass);
  commitReplacement(output);
  writePassLine(++pass);
  endLine();
  writeLine("PATCH Completed.....");
  endRun(1);
}
