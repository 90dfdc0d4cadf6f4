// Fault injection: every file step of every operation fails in turn (the
// n-th open, read, write or seek of the run, n = 1, 2, ... up to the number
// of such steps a clean run makes). Each failed run must end with the
// runtime error report of that step ("Runtime error N: cannot <verb> ..."
// and exit code N) or with a message of the operation's own check, and must
// leave every input file either as it was or holding only changes the clean
// run also makes (a write cut short keeps what was already written).
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/data_file.h"
#include "support/fixtures.h"
#include "support/harness.h"

namespace {
using Files = std::map<std::string, std::vector<uint8_t>>;

struct FaultCase {
  const char* name;
  Files inputs;                         // written before the run, compared after it
  std::vector<std::string> arguments;
  std::string keys;
  std::vector<std::string> ownMessages;  // what the operation's own checks may show
};

constexpr const char* kindNames[] = {"open", "read", "write", "seek"};
constexpr FileOperation kinds[] = {FileOperation::open, FileOperation::read, FileOperation::write,
                                   FileOperation::seek};
// The error number of each kind of failure.
constexpr int injectedError[] = {5, 100, 101, 100};

// Messages that checks before any operation give: the data file, detection.
const std::vector<std::string> startupMessages = {
    "Cannot open File Quorvex.dat....exiting", "cannot be found", "is an unsupported file format"};

std::vector<uint8_t> image(int prg, int chr, std::optional<std::string> title = "FAULT GAME",
                           bool trainer = false) {
  return makeInesImage({.prgBanks = prg, .chrBanks = chr, .control1 = uint8_t(trainer ? 0x04 : 0x01),
                        .trainer = trainer, .title = title});
}

std::vector<FaultCase> faultCases() {
  return {
      {"data file at start-up (usage screen)", {}, {}, "", {}},
      {"i, image with a footer", {{"GAME.NES", image(1, 1)}}, {"i", "GAME.NES"}, "", {}},
      {"i, image without a footer", {{"GAME.NES", image(1, 0, std::nullopt)}}, {"i", "GAME.NES"}, "", {}},
      {"v", {{"GAME.NES", image(1, 1)}}, {"v", "GAME.NES"}, "", {}},
      {"o",
       {{"GAME.NES", image(1, 1)}, {"GAME.hdr", {'N', 'E', 'S', 0x1A, 2, 2, 0x30, 0x10, 0, 0, 0, 0, 0, 0, 0, 0}}},
       {"o", "GAME.NES"},
       "",
       {"File (GAME.hdr) does not exist."}},
  };
}

void writeInputs(const Scratch& scratch, const Files& inputs) {
  for (const auto& [name, bytes] : inputs) scratch.write(name, bytes);
}

Files readInputs(const Scratch& scratch, const Files& inputs) {
  Files out;
  for (const auto& [name, bytes] : inputs) out[name] = scratch.read(name);
  out[dataFile::name] = scratch.read(dataFile::name);
  return out;
}

// True when every byte of `faulted` is the byte of the original or of the
// clean run's result at its place, and its length lies between theirs.
bool holdsOnlyCleanRunChanges(const std::vector<uint8_t>& faulted, const std::vector<uint8_t>& original,
                              const std::vector<uint8_t>& clean) {
  if (faulted.size() < std::min(original.size(), clean.size()) ||
      faulted.size() > std::max(original.size(), clean.size()))
    return false;
  for (size_t i = 0; i < faulted.size(); ++i) {
    bool asOriginal = i < original.size() && faulted[i] == original[i];
    bool asClean = i < clean.size() && faulted[i] == clean[i];
    if (!asOriginal && !asClean) return false;
  }
  return true;
}

bool screenShows(const RunResult& result, const std::vector<std::string>& texts) {
  for (const auto& line : result.lines())
    for (const auto& text : texts)
      if (line.find(text) != std::string::npos) return true;
  return false;
}

struct Outcome {
  RunResult result;
  Files files;
};

Outcome runCase(const FaultCase& c, const std::vector<std::string>& arguments, FaultPlan fault) {
  Scratch scratch;
  writeInputs(scratch, c.inputs);
  RunOptions options;
  options.fault = fault;
  options.timeoutSeconds = 20;
  Outcome outcome{scratch.run(arguments, c.keys, options), {}};
  outcome.files = readInputs(scratch, c.inputs);
  return outcome;
}

TEST(OperationFaults, EveryFileStepOfEveryOperationFailsCleanly) {
  for (const FaultCase& c : faultCases()) {
    SCOPED_TRACE(c.name);
    Files original;
    {
      Scratch scratch;
      writeInputs(scratch, c.inputs);
      original = readInputs(scratch, c.inputs);
    }
    Outcome clean = runCase(c, c.arguments, {});
    ASSERT_FALSE(clean.result.timedOut);
    ASSERT_EQ(clean.result.errorText, "") << "the clean run itself fails";
    // The steps of the start-up and the detection alone: a failed
    // signature read there only means "no match", and the run goes on.
    std::vector<std::string> detectionOnly = {"x"};
    if (c.arguments.size() > 1 && c.arguments[0] != "p" && c.arguments[0] != "l")
      detectionOnly.push_back(c.arguments[1]);
    auto prelude = runCase(c, detectionOnly, {}).result.screen.fileOperationCounts;

    for (int k = 0; k < 4; ++k) {
      int steps = clean.result.screen.fileOperationCounts[k];
      for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE(std::string("failing ") + kindNames[k] + " " + std::to_string(n) + " of " +
                     std::to_string(steps));
        Outcome faulted = runCase(c, c.arguments, FaultPlan{kinds[k], n, injectedError[k]});
        const RunResult& r = faulted.result;
        ASSERT_FALSE(r.timedOut);
        ASSERT_EQ(r.signal, 0);

        std::string report = "Runtime error " + std::to_string(injectedError[k]) + ": cannot ";
        bool reported = r.exitCode == injectedError[k] && r.errorText.rfind(report, 0) == 0 &&
                        r.errorText.find('\n') == r.errorText.size() - 1;
        if (reported) {
          std::string verb = r.errorText.substr(report.size(), r.errorText.find(' ', report.size()) - report.size());
          EXPECT_TRUE(verb == kindNames[k] || (k == 0 && verb == "create")) << r.errorText;
        }
        bool ownCheck = r.exitCode == 1 && r.errorText.empty() &&
                        (screenShows(r, c.ownMessages) || screenShows(r, startupMessages));
        bool probe = (k == 1 || k == 3) && n <= prelude[k] && r.errorText.empty() &&
                     (r.exitCode == 0 || r.exitCode == 1);
        EXPECT_TRUE(reported || ownCheck || probe)
            << "exit " << r.exitCode << ", stderr: " << r.errorText << "\n"
            << testing::PrintToString(r.lines());

        for (const auto& [name, bytes] : faulted.files)
          EXPECT_TRUE(holdsOnlyCleanRunChanges(bytes, original[name], clean.files[name])) << name;
      }
    }
  }
}
}  // namespace
