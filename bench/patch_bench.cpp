// The patchers' kernels over bytes in memory: IPS, grouping 100 000 records
// by window and writing them into a 16 MiB target, for plain and run-length
// records; BPS, making a 4 MiB target from its source with every kind of
// action, its checks and its three CRC32s included.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "patch/bps_patch.h"
#include "patch/ips_patcher.h"
#include "patch/source_forms.h"
#include "support/patch_builders.h"

namespace {
constexpr size_t targetSize = 16 << 20;
constexpr int recordCount = 100000;

// Records at random offsets over the whole target: plain records of 1 to 63
// bytes, or run-length records of 1 to 511 bytes.
std::vector<uint8_t> patchOf(bool runLength) {
  std::mt19937 random(11);
  std::vector<uint8_t> patch = {'P', 'A', 'T', 'C', 'H'};
  for (int i = 0; i < recordCount; ++i) {
    uint32_t offset = static_cast<uint32_t>(random() % (targetSize - 600));
    if (offset == 0x454F46) ++offset;  // would read as the end marker
    for (int shift : {16, 8, 0}) patch.push_back(static_cast<uint8_t>(offset >> shift));
    if (runLength) {
      uint32_t count = 1 + static_cast<uint32_t>(random() % 511);
      patch.insert(patch.end(), {0, 0, static_cast<uint8_t>(count >> 8), static_cast<uint8_t>(count),
                                 static_cast<uint8_t>(random())});
    } else {
      uint32_t size = 1 + static_cast<uint32_t>(random() % 63);
      patch.insert(patch.end(), {static_cast<uint8_t>(size >> 8), static_cast<uint8_t>(size)});
      for (uint32_t k = 0; k < size; ++k) patch.push_back(static_cast<uint8_t>(random()));
    }
  }
  patch.insert(patch.end(), {'E', 'O', 'F'});
  return patch;
}

void BM_IpsApply16MiB(benchmark::State& state) {
  const bool runLength = state.range(0) != 0;
  state.SetLabel(runLength ? "run-length records" : "plain records");
  const std::vector<uint8_t> patch = patchOf(runLength);
  std::vector<uint8_t> target(targetSize, 0x5A);
  for (auto _ : state) {
    IpsPlan plan = planIpsPatch(patch);
    for (const IpsWindow& window : plan.windows)
      patchWindow(patch, plan, window, target.data() + window.start);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * recordCount);
  state.counters["patch bytes"] = static_cast<double>(patch.size());
}
BENCHMARK(BM_IpsApply16MiB)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A patch as a translation makes one: long runs of the source kept, text
// written in, blocks moved, and repeats of what was just written.
struct BpsCase {
  std::vector<uint8_t> source;
  std::vector<uint8_t> target;
  std::vector<uint8_t> patch;
  size_t actions = 0;
};

BpsCase bpsCase() {
  using namespace patch_builders;
  constexpr size_t size = 4 << 20;
  std::mt19937 random(12);
  BpsCase c;
  c.source.resize(size);
  for (uint8_t& b : c.source) b = static_cast<uint8_t>(random());
  std::vector<BpsStep> steps;
  uint64_t sourcePosition = 0, targetPosition = 0;
  while (c.target.size() < size) {
    const size_t left = size - c.target.size();
    const uint32_t kind = random() % 8;
    if (kind < 4 || c.target.size() < 4096) {  // the source kept where it stands
      const size_t length = std::min<size_t>(left, 1 + random() % 4096);
      const size_t at = c.target.size();
      c.target.insert(c.target.end(), c.source.begin() + at, c.source.begin() + at + length);
      steps.push_back({sourceRead, length});
    } else if (kind < 6) {  // new bytes
      const size_t length = std::min<size_t>(left, 1 + random() % 96);
      BpsStep step{targetRead, length};
      for (size_t k = 0; k < length; ++k) step.data.push_back(static_cast<uint8_t>(random()));
      c.target.insert(c.target.end(), step.data.begin(), step.data.end());
      steps.push_back(step);
    } else if (kind == 6) {  // a block of the source from elsewhere
      const size_t length = std::min<size_t>(left, 1 + random() % 2048);
      const uint64_t from = random() % (size - length);
      c.target.insert(c.target.end(), c.source.begin() + from, c.source.begin() + from + length);
      steps.push_back({sourceCopy, length, static_cast<int64_t>(from) - static_cast<int64_t>(sourcePosition)});
      sourcePosition = from + length;
    } else {  // earlier target bytes again, at times overlapping what is written
      const size_t length = std::min<size_t>(left, 1 + random() % 512);
      const uint64_t from = c.target.size() - 1 - random() % std::min<size_t>(c.target.size(), 8192);
      for (size_t k = 0; k < length; ++k) c.target.push_back(c.target[from + k]);
      steps.push_back({targetCopy, length, static_cast<int64_t>(from) - static_cast<int64_t>(targetPosition)});
      targetPosition = from + length;
    }
  }
  c.actions = steps.size();
  c.patch = bpsPatchOf(c.source, c.target, steps);
  return c;
}

void BM_BpsApply4MiB(benchmark::State& state) {
  const BpsCase c = bpsCase();
  state.SetLabel(std::to_string(c.actions) + " actions");
  std::vector<uint8_t> target(c.target.size());
  for (auto _ : state) {
    CheckedPatch checked;
    const bool ok = checkBpsPatch(c.patch, checked).empty() &&
                    matchSource(c.source, checked.sourceSize, checked.sourceCrc).found &&
                    applyBpsPatch(c.patch, checked, c.source, target).empty();
    if (!ok || target != c.target) state.SkipWithError("the patch did not make its target");
    benchmark::DoNotOptimize(target.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(c.target.size()));
  state.counters["patch bytes"] = static_cast<double>(c.patch.size());
}
BENCHMARK(BM_BpsApply4MiB)->Unit(benchmark::kMillisecond);
}  // namespace
