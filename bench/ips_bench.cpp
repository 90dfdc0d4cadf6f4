// The IPS patcher's kernel: grouping 100 000 records by window and writing
// them into a 16 MiB target held in memory, for plain and run-length records.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "patch/ips_patcher.h"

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
}  // namespace
