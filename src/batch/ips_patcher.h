// Option p: applies a patch in the IPS format to any file, in place.
//
// A patch is the text "PATCH", records, and the end marker "EOF" where the
// next record's offset would stand. A record is a 3-byte target offset and a
// 2-byte data size (both most significant byte first) and that many bytes; a
// data size of 0 introduces a run-length record: a 2-byte count and one fill
// byte, written count times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One record as it stands in the patch's bytes. Data records point into the
// patch's bytes instead of holding a copy.
struct IpsRecord {
  uint32_t offset = 0;     // where the bytes go in the target
  uint32_t length = 0;     // bytes written to the target
  bool runLength = false;  // length copies of `fill`, not patch data
  uint8_t fill = 0;
  size_t dataStart = 0;    // a data record's first byte in the patch
};

enum class IpsStep { record, endMarker, needMore };

// Reads the record or end marker at `position` of the patch bytes loaded so
// far and moves `position` past it. needMore: the bytes end inside it, and
// `position` stays where it was.
IpsStep nextIpsStep(const std::vector<uint8_t>& bytes, size_t& position, IpsRecord& record);

// Patches the file named by argument 2 with the patch named by argument 3
// (standard input when that is empty). The whole patch is read and checked
// before the target is touched. Every orderly end has exit code 1.
[[noreturn]] void applyIpsPatch();
// The three lines of the patch command's usage; exit code 1.
[[noreturn]] void showPatchUsage();
