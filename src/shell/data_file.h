// The companion data file Quorvex.dat: two FAM template blocks and the slot
// with the chosen emulator's name, at fixed offsets.
#pragma once

#include <cstdint>
#include <vector>

namespace dataFile {
inline constexpr const char* name = "Quorvex.dat";
inline constexpr int64_t templateBlockAOffset = 27727;
inline constexpr int64_t templateBlockALength = 28257;
inline constexpr int64_t templateBlockBOffset = 55984;
inline constexpr int64_t templateBlockBLength = 20090;
inline constexpr int64_t emulatorSlotOffset = 76074;
inline constexpr int64_t emulatorSlotLength = 11;  // length byte and 10 characters
inline constexpr int64_t minimumSize = 76085;
}  // namespace dataFile

// The bytes of a fresh data file: a line saying what the file is, zeros up to
// the template blocks, both blocks zero-filled, the emulator slot empty.
std::vector<uint8_t> freshDataFileBytes();
