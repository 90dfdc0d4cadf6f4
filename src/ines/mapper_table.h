// The built-in catalogue of cartridge mappers: one ready-made display line
// for each mapper number.
#pragma once

#include <string>

inline constexpr int highestMapperNumber = 84;  // also the editor's upper limit

// The display line of a mapper number 0..255. Numbers above 84 have no row:
// their line is the number, right-aligned in 2 columns, and " - (Unknown Mapper)".
std::string mapperLineOf(int mapperNumber);
