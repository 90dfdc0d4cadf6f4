#include "batch/ips_patcher.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/error_numbers.h"
#include "platform/files.h"
#include "platform/run_end.h"
#include "shell/run_state.h"

namespace {
constexpr std::string_view patchHeader = "PATCH";
constexpr size_t readChunk = 65536;
// How much larger than the target the span of patched bytes may be to be
// patched in memory.
constexpr int64_t inMemoryAllowance = 1 << 20;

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

void writePassLine(uint32_t pass) {
  moveCursor(1, 5);
  writeText("Pass no: " + std::to_string(pass));
}

// The bytes of the target that the records write, from the lowest offset
// written to the end of the highest record.
struct PatchedSpan {
  int64_t start = 0;
  int64_t end = 0;
};

void widenSpan(PatchedSpan& span, const IpsRecord& record) {
  if (record.length == 0) return;
  int64_t start = record.offset;
  int64_t end = start + record.length;
  if (span.end == span.start) {
    span = {start, end};
  } else {
    span.start = std::min(span.start, start);
    span.end = std::max(span.end, end);
  }
}

// The records in order, one pass each. When the span they write is not much
// larger than the target itself, it is read once, patched in memory and
// written back in one piece, instead of one write per record: a patch of
// many small records then costs two file operations, not one per record.
// Bytes of the span past the old end that no record writes are the gap, and
// hold zero either way.
void applyRecords(File& target, const std::vector<uint8_t>& patch, const PatchedSpan& span,
                  uint32_t& pass) {
  int64_t targetSize = fileSize(target);
  int64_t spanSize = span.end - span.start;
  bool inMemory = spanSize > 0 && spanSize <= targetSize + inMemoryAllowance;
  std::vector<uint8_t> spanBytes;
  if (inMemory) {
    // What the target holds of the span; the rest is past its end.
    spanBytes.resize(static_cast<size_t>(spanSize), 0);
    seekFile(target, span.start);
    readSome(target, spanBytes.data(), spanBytes.size());
  }

  std::vector<uint8_t> runBytes;
  IpsRecord record;
  size_t position = patchHeader.size();
  while (nextIpsStep(patch, position, record) == IpsStep::record) {
    writePassLine(++pass);
    const uint8_t* data = patch.data() + record.dataStart;
    if (inMemory) {
      uint8_t* into = spanBytes.data() + (record.offset - span.start);
      if (record.runLength)
        std::fill_n(into, record.length, record.fill);
      else
        std::copy_n(data, record.length, into);
    } else {
      // A record past the end of the target extends it; the gap reads as zero.
      if (record.runLength) {
        runBytes.assign(record.length, record.fill);
        data = runBytes.data();
      }
      writeAt(target, record.offset, data, record.length);
    }
  }
  if (inMemory) writeAt(target, span.start, spanBytes.data(), spanBytes.size());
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

void showPatchUsage() {
  writeLine("No options were specified");
  writeLine("Please use the following format:");
  writeLine("Quorvex.EXE -P TEST.NES TEST.IPS");
  endRun(1);
}

void applyIpsPatch() {
  // 1. The target for reading and writing, the patch for reading only.
  File target;
  File patch;
  openFile(target, run.ImageFileName, OpenMode::readWrite);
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
  PatchedSpan span;
  for (size_t position = patchHeader.size();;) {
    IpsStep step = nextIpsStep(bytes, position, record);
    if (step == IpsStep::endMarker) break;
    if (step == IpsStep::record) widenSpan(span, record);
    if (step == IpsStep::needMore && !loadMorePatch(patch, bytes)) patchEndsEarly(patch);
  }
  closeFile(patch);

  // 3, 4. The records, one pass each; the end marker shows one more.
  writeLine("Valid Patch File");
  writeLine("Patching File............");
  uint32_t pass = 0;
  applyRecords(target, bytes, span, pass);
  closeFile(target);
  writePassLine(++pass);
  endLine();
  writeLine("PATCH Completed.....");
  endRun(1);
}
