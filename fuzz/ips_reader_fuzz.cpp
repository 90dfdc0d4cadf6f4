// The IPS record reader over arbitrary patch bytes, as the patcher reads a
// patch: from the end of the header, record by record, the bytes arriving
// in pieces (the cut points come from the input's first byte).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "patch/ips_patcher.h"
#include "in_process_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 64;
  const std::vector<uint8_t> whole(data + 1, data + size);

  // Read whole, and read as the bytes come in, piece by piece: both must
  // give the same records and the same end.
  std::vector<IpsRecord> wholeRecords;
  size_t position = 0;
  IpsStep step;
  IpsRecord record;
  while ((step = nextIpsStep(whole, position, record)) == IpsStep::record) {
    require(position <= whole.size(), "a record ends within the bytes");
    require(record.offset < (1u << 24), "offsets have three bytes");
    require(record.runLength ? record.length < (1u << 16) : record.length > 0 && record.length < (1u << 16),
            "a record writes 1 to 65535 bytes, a run 0 to 65535");
    if (!record.runLength)
      require(record.dataStart + record.length <= position, "a record's data lies within the record");
    wholeRecords.push_back(record);
  }
  const IpsStep wholeEnd = step;
  const size_t wholePosition = position;

  std::vector<uint8_t> arrived;
  size_t next = 0, count = 0;
  position = 0;
  for (;;) {
    size_t before = position;
    step = nextIpsStep(arrived, position, record);
    if (step == IpsStep::needMore) {
      require(position == before, "a record that needs more bytes is not consumed");
      if (next == whole.size()) break;
      size_t take = std::min(piece, whole.size() - next);
      arrived.insert(arrived.end(), whole.begin() + next, whole.begin() + next + take);
      next += take;
      continue;
    }
    if (step == IpsStep::endMarker) break;
    require(count < wholeRecords.size(), "pieces give no more records than the whole");
    const IpsRecord& expected = wholeRecords[count++];
    require(record.offset == expected.offset && record.length == expected.length &&
                record.runLength == expected.runLength && record.fill == expected.fill &&
                record.dataStart == expected.dataStart,
            "pieces give the same records as the whole");
  }
  require(count == wholeRecords.size() && step == wholeEnd, "pieces end as the whole ends");
  if (step == IpsStep::endMarker) require(position == wholePosition, "the end marker is found at one place");
  return 0;
}
