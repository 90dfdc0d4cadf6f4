// Whole runs of the dispatcher on fuzzed files, one target per option
// family; QUORVEX_FUZZ_OPTION names the option letter of the target.
//
// The input is cut into parts at "|QV|" (splitParts). What the parts become:
//   i  first byte even: part 1 is GAME.NES (the format comes from its bytes);
//      odd: parts 1 to 5 are a Pasofami set GAME.prg .chr .nam .prm .700
//      (named GAME.prg; one that begins with the iNES magic is an iNES image)
//   e  GAME.NES, then the key script
//   s  as i (an iNES image is split, a Pasofami set joined), then the keys
//   c  GAME.NES (an iNES image to FFE, an FFE image to iNES), then the keys
//   r  GAME.RAW, cut to a multiple of 1024 bytes unless it is smaller, then the keys
//   f, v  GAME.NES
//   o  GAME.NES, then GAME.hdr
//   p  the target GAME.NES, then the patch GAME.IPS
//   l  up to six images A.NES ... F.NES, and a file G.TXT
//
// Besides crashes and hangs, a run fails the target when it ends with an
// exit code the system cannot give, writes to the companion data file
// outside the emulator slot, or changes an input it only reads (every input
// but the image the editor or o writes).
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "in_process_run.h"
#include "ines/ines_image.h"
#include "shell/data_file.h"

#ifndef QUORVEX_FUZZ_OPTION
#error "QUORVEX_FUZZ_OPTION names the option letter of the target"
#endif

namespace {
constexpr char option = QUORVEX_FUZZ_OPTION;

const char* const pasofamiNames[] = {"GAME.prg", "GAME.chr", "GAME.nam", "GAME.prm", "GAME.700"};
const char* const listedNames[] = {"A.NES", "B.NES", "C.NES", "D.NES", "E.NES", "F.NES", "G.TXT"};

struct Plan {
  WholeRun wholeRun;
  std::vector<std::string> readOnlyInputs;   // must stay as they were
};

std::string part(const std::vector<std::string>& parts, size_t index) {
  return index < parts.size() ? parts[index] : std::string();
}

// A key script of a thousand keys reaches every field and dialog; longer
// ones only redraw the editor more often and slow the target down.
constexpr size_t maxKeyScript = 1024;

std::string keysOf(const std::vector<std::string>& parts, size_t index) {
  return part(parts, index).substr(0, maxKeyScript);
}

Plan planOf(const uint8_t* data, size_t size) {
  Plan plan;
  WholeRun& w = plan.wholeRun;
  std::string letter(1, option);
  bool pasofami = false;
  if ((option == 'i' || option == 's') && size > 0) {
    pasofami = (data[0] & 1) != 0;
    ++data;
    --size;
  }
  if (pasofami) {
    auto parts = splitParts(data, size, 6);
    for (size_t i = 0; i < 5; ++i)
      if (i < parts.size()) w.files.push_back({pasofamiNames[i], parts[i]});
    // A program file that holds an iNES image is taken as one, and only read too.
    for (const auto& f : w.files) plan.readOnlyInputs.push_back(f.name);
    w.arguments = {letter, "GAME.prg"};
    w.keys = keysOf(parts, 5);
    return plan;
  }
  switch (option) {
    case 'e': case 's': case 'c': {
      auto parts = splitParts(data, size, 2);
      w.files = {{"GAME.NES", parts[0]}};
      w.keys = keysOf(parts, 1);
      if (option != 'e') plan.readOnlyInputs = {"GAME.NES"};
      w.arguments = {letter, "GAME.NES"};
      break;
    }
    case 'r': {
      auto parts = splitParts(data, size, 2);
      std::string image = parts[0];
      if (image.size() >= 1024) image.resize(image.size() / 1024 * 1024);
      w.files = {{"GAME.RAW", image}};
      w.keys = keysOf(parts, 1);
      plan.readOnlyInputs = {"GAME.RAW"};
      w.arguments = {letter, "GAME.RAW"};
      break;
    }
    case 'o': {
      auto parts = splitParts(data, size, 2);
      w.files = {{"GAME.NES", parts[0]}, {"GAME.hdr", part(parts, 1)}};
      plan.readOnlyInputs = {"GAME.hdr"};
      w.arguments = {letter, "GAME.NES"};
      break;
    }
    case 'p': {
      auto parts = splitParts(data, size, 2);
      w.files = {{"GAME.NES", parts[0]}, {"GAME.IPS", part(parts, 1)}};
      plan.readOnlyInputs = {"GAME.IPS"};
      w.arguments = {letter, "GAME.NES", "GAME.IPS"};
      break;
    }
    case 'l': {
      auto parts = splitParts(data, size, 7);
      for (size_t i = 0; i < parts.size(); ++i) w.files.push_back({listedNames[i], parts[i]});
      for (const auto& f : w.files) plan.readOnlyInputs.push_back(f.name);
      w.arguments = {letter};
      break;
    }
    default: {  // i, f, v
      w.files = {{"GAME.NES", std::string(reinterpret_cast<const char*>(data), size)}};
      plan.readOnlyInputs = {"GAME.NES"};
      w.arguments = {letter, "GAME.NES"};
      break;
    }
  }
  return plan;
}

const std::string& inputBytes(const WholeRun& w, const std::string& name) {
  for (const auto& f : w.files)
    if (f.name == name) return f.bytes;
  static const std::string none;
  return none;
}

// Only the editor (reached by e and by the conversions that hand their new
// image to it) writes the data file, and only its emulator slot.
void checkDataFile() {
  std::string after = workFile(dataFile::name);
  const std::string& before = freshDataFile();
  require(after.size() == before.size(), "the data file keeps its size");
  if (after == before) return;
  bool editorReachable = option == 'e' || option == 's' || option == 'c' || option == 'r';
  require(editorReachable, "only the editor writes the data file");
  // Compared as whole pieces: a loop over every byte would be instrumented.
  const auto slotStart = static_cast<size_t>(dataFile::emulatorSlotOffset);
  const auto slotEnd = slotStart + static_cast<size_t>(dataFile::emulatorSlotLength);
  require(after.compare(0, slotStart, before, 0, slotStart) == 0 &&
              after.compare(slotEnd, std::string::npos, before, slotEnd, std::string::npos) == 0,
          "the data file changes only in its slot");
}

void checkInputs(const Plan& plan) {
  for (const auto& name : plan.readOnlyInputs)
    require(workFile(name) == inputBytes(plan.wholeRun, name), "an input that is only read is unchanged");
  if (option == 'e') {
    // The editor writes header bytes 4 to 15 and the title when it saves;
    // an image without a footer gets one then, and one whose footer would
    // lie in its ROM data gets the new title behind it.
    const std::string& before = inputBytes(plan.wholeRun, "GAME.NES");
    std::string after = workFile("GAME.NES");
    size_t grown = after.size() - before.size();
    require(after.size() >= before.size() && (grown == 0 || grown == 128 || grown == 256),
            "the editor adds at most two footers");
    require(after.compare(0, std::min<size_t>(before.size(), 4), before, 0, std::min<size_t>(before.size(), 4)) == 0,
            "the editor leaves the magic alone");
    if (before.size() > 16 + titleFooterSize) {
      size_t romEnd = before.size() - titleFooterSize;
      require(after.compare(16, romEnd - 16, before, 16, romEnd - 16) == 0,
              "the editor leaves the data between header and footer alone");
    }
  }
  if (option == 'o') {
    const std::string& before = inputBytes(plan.wholeRun, "GAME.NES");
    std::string after = workFile("GAME.NES");
    // The 16 bytes go over the start of the image; a shorter image grows to 16.
    bool unchanged = after == before;
    bool loaded = after.size() == std::max<size_t>(before.size(), 16) &&
                  (before.size() <= 16 || after.compare(16, std::string::npos, before, 16, std::string::npos) == 0);
    require(unchanged || loaded, "loading a header file changes the first 16 bytes only");
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 20) return -1;  // larger inputs only make the runs slow
  Plan plan = planOf(data, size);
  int exitCode = runInProcess(plan.wholeRun);
  require(isPossibleExitCode(exitCode), "the run ends with a possible exit code");
  checkDataFile();
  checkInputs(plan);
  return 0;
}
