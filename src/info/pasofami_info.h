// The Pasofami information screen: the program and character sizes, the
// title from the name file, and the fifteen emulator settings that the
// settings file encodes as one letter per byte position.
#pragma once

#include <array>
#include <cstdint>
#include <string>

inline constexpr int prmSettingsSize = 50;
inline constexpr int pasofamiTitleSize = 54;
inline constexpr int pasofamiSettingCount = 15;

// The settings file from its first byte on; a file shorter than the record
// leaves spaces in the positions past its end.
struct PrmSettings {
  std::array<uint8_t, prmSettingsSize> bytes{};
};

// One text per setting, in the order of the settings table.
struct PasofamiInfo {
  std::array<std::string, pasofamiSettingCount> texts;
};

extern PrmSettings prmSettings;
extern PasofamiInfo pasofamiInfo;
// The name file from its first byte on: at start a space and 53 NUL bytes.
extern std::array<char, pasofamiTitleSize> pasofamiTitle;

[[noreturn]] void showPasofamiInfo();
// Opens the settings, program and (when present) character files of the set
// named by imageFileName, reads the name file and the settings; the files
// stay open for drawPasofamiInfo. A missing settings or program file ends
// the run with its report and exit code 1.
void decodePrmFile();
// Draws the screen, closes the files and ends the run through quitProgram.
[[noreturn]] void drawPasofamiInfo();
