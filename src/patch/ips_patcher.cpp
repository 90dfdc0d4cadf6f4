#include "patch/ips_patcher.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
constexpr size_t headerSize = 5;  // "PATCH"

// The window of the target that holds `offset`.
size_t windowOf(int64_t offset) { return static_cast<size_t>(offset / ipsWindowSize); }

// Enough windows for the highest offset and the longest record.
constexpr size_t windowSlots = ((int64_t{1} << 24) + (int64_t{1} << 16)) / ipsWindowSize + 1;

// Calls `each(record, recordStart)` for every record of a complete patch.
template <typename Each>
void forEachRecord(const std::vector<uint8_t>& patch, Each each) {
  IpsRecord record;
  size_t position = headerSize;
  for (;;) {
    size_t recordStart = position;
    if (nextIpsStep(patch, position, record) != IpsStep::record) return;
    each(record, recordStart);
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

bool findIpsEndMarker(const std::vector<uint8_t>& patch, size_t& afterMarker) {
  IpsRecord record;
  size_t position = headerSize;
  for (;;) {
    IpsStep step = nextIpsStep(patch, position, record);
    if (step == IpsStep::needMore) return false;
    if (step == IpsStep::endMarker) {
      afterMarker = position;
      return true;
    }
  }
}

bool windowChanges(const std::vector<uint8_t>& patch, const IpsPlan& plan, const IpsWindow& window,
                   const uint8_t* bytes) {
  const IpsPiece* piece = plan.pieces.data() + window.firstPiece;
  for (const IpsPiece* last = piece + window.pieceCount; piece != last; ++piece) {
    const uint8_t* at = bytes + (piece->start - window.start);
    if (piece->runLength) {
      if (!std::all_of(at, at + piece->length, [&](uint8_t b) { return b == piece->fill; })) return true;
    } else if (std::memcmp(at, patch.data() + piece->dataStart, piece->length) != 0) {
      return true;
    }
  }
  return false;
}
