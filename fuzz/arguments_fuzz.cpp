// Whole runs with fuzzed command-line arguments (up to three, cut at
// "|QV|") and a key script (the fourth part), over a directory holding an
// iNES image, a Pasofami set, a header file, a patch, a raw dump and a disk
// image. A "/" in an argument becomes "_", so every name stays inside the
// working directory.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "in_process_run.h"
#include "shell/data_file.h"

namespace {
std::string nesImage() {
  std::string image = std::string("NES\x1a\x01\x01\x01", 7) + std::string(9, '\0');
  image += std::string(16384 + 8192, 'D');
  return image + "ARGUMENT GAME" + std::string(128 - 13, ' ');
}

const std::vector<InputFile>& directoryFiles() {
  static const std::vector<InputFile> files = {
      {"GAME.NES", nesImage()},
      {"GAME.prg", std::string(16384, 'P')},
      {"GAME.chr", std::string(8192, 'C')},
      {"GAME.nam", std::string(128, 'N')},
      {"GAME.prm", "VXXN1 M1INZSLNB"},
      {"GAME.hdr", nesImage().substr(0, 16)},
      {"GAME.IPS", std::string("PATCH\0\0\x10\0\x02OK", 12) + "EOF"},
      {"DUMP.RAW", std::string(2048, 'R')},
      {"DISK.FDS", std::string(64, '\0') + std::string("\x03\x00", 2) + std::string(30, '\0')},
  };
  return files;
}

std::string safeArgument(std::string text) {
  for (char& c : text)
    if (c == '/') c = '_';
  size_t nul = text.find('\0');
  return nul == std::string::npos ? text : text.substr(0, nul);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return -1;
  auto parts = splitParts(data, size, 4);
  WholeRun wholeRun;
  wholeRun.files = directoryFiles();
  for (size_t i = 0; i < parts.size() && i < 3; ++i) wholeRun.arguments.push_back(safeArgument(parts[i]));
  if (parts.size() == 4) wholeRun.keys = parts[3];
  int exitCode = runInProcess(wholeRun);
  require(isPossibleExitCode(exitCode), "the run ends with a possible exit code");
  std::string dataFileAfter = workFile(dataFile::name);
  const std::string& before = freshDataFile();
  const auto slotStart = static_cast<size_t>(dataFile::emulatorSlotOffset);
  const auto slotEnd = slotStart + static_cast<size_t>(dataFile::emulatorSlotLength);
  require(dataFileAfter.size() == before.size() &&
              dataFileAfter.compare(0, slotStart, before, 0, slotStart) == 0 &&
              dataFileAfter.compare(slotEnd, std::string::npos, before, slotEnd, std::string::npos) == 0,
          "the data file changes only in its slot");
  return 0;
}
