// The global run state through which all operations exchange the command
// line, the open files and a handful of flags. One record for the whole run.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ines/ines_image.h"
#include "platform/files.h"

struct RunState {
  char OptionLetter = 0;       // first character of argument 1, upper-cased
  std::string ImageFileName;   // argument 2 as typed, at most 255 characters
  std::string patchFileName;   // argument 3, read by option p only
  std::string FormatTag;       // "NES", "PAS", "FFE", "FAM", "FDS" or "RAW"
  File ImageFile;
  int64_t ImageFileSize = 0;   // size when detection first opened the file
  File OutputFile;
  File ConfigDataFile;
  std::string emulatorName;
  bool saveBeforeLaunch = false;
  uint8_t chrFilePresent = 1;
  uint8_t namFilePresent = 1;
  uint8_t trainerFilePresent = 1;
  bool zipBatchActive = false;
  bool unzipBatchActive = false;
  std::string zipToolDirectory;
  std::string unzipToolDirectory;
  // The archiver the batch search found, by its full path: on POSIX its name
  // may be pkzip.exe in any case, or an executable without ".exe".
  std::string zipToolProgram;
  std::string unzipToolProgram;
  InesInfo inesInfo;
  std::array<uint8_t, 2048> copyBuffer{};
};

extern RunState run;

inline constexpr size_t maxTextLength = 255;
