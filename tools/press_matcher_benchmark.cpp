// Cost of attributing a press: what the run adds per button-down, and whether it allocates.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "click_race/device_identity.h"
#include "click_race/press_matcher.h"

namespace {
std::atomic<std::size_t> allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Out of line, so that the compiler does not pair an inlined free() with operator new.
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;

void ReportPerPress(benchmark::State& state, std::size_t allocationsBefore, std::int64_t pressesPerIteration) {
  const std::int64_t presses = state.iterations() * pressesPerIteration;
  state.SetItemsProcessed(presses);
  state.counters["allocations_per_press"] =
      static_cast<double>(allocations.load() - allocationsBefore) / static_cast<double>(presses);
}

// A stroke as the run sees it: both hook presses, then both raw messages, 0.2 ms apart.
void BM_StrokeHookThenRaw(benchmark::State& state) {
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  std::uint64_t id = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(matcher.OnHookPress({Side::Left, now, false, id++}).size());
    benchmark::DoNotOptimize(matcher.OnHookPress({Side::Right, now + 500, false, id++}).size());
    benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Left, 7, now + 2000}).outcome);
    benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Right, 9, now + 2500}).outcome);
    now += 1'000'000;  // 100 ms per stroke
  }
  ReportPerPress(state, before, 2);
}
BENCHMARK(BM_StrokeHookThenRaw);

// Strokes 300 ms apart whose mice change hands every stroke, one raw message in twenty lost: the
// older press of a side gives up when a newer one takes its prompt message.
void BM_StrokeWithLostRaws(benchmark::State& state) {
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  std::uint64_t id = 0, raws = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    const bool swapped = id % 4 == 2;
    benchmark::DoNotOptimize(matcher.OnHookPress({Side::Left, now, false, id++}).size());
    benchmark::DoNotOptimize(matcher.OnHookPress({Side::Right, now + 500, false, id++}).size());
    if (++raws % 20 != 0)
      benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Left, swapped ? 9u : 7u, now + 2000}).outcome);
    if (++raws % 20 != 0)
      benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Right, swapped ? 7u : 9u, now + 2500}).outcome);
    now += 3'000'000;
  }
  ReportPerPress(state, before, 2);
}
BENCHMARK(BM_StrokeWithLostRaws);

// Worst case for a raw message: a full queue of presses 1 ms apart whose messages are all read
// 50 ms after the last, so that each message looks through every press older than the lag.
void BM_FullQueueReadLate(benchmark::State& state) {
  constexpr std::int64_t kPresses = 64;  // the default queue
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  std::uint64_t id = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    for (std::int64_t i = 0; i < kPresses; ++i) {
      benchmark::DoNotOptimize(matcher.OnHookPress({Side::Left, now + i * 10'000, false, id++}).size());
    }
    for (std::int64_t i = 0; i < kPresses; ++i) {
      benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Left, 7, now + (kPresses + 50) * 10'000}).outcome);
    }
    now += 10'000'000;
  }
  ReportPerPress(state, before, kPresses);
}
BENCHMARK(BM_FullQueueReadLate);

// Presses 100 ms apart whose raw messages never come: the queue holds five, and every press
// gives up the one that has passed the 500 ms bound.
void BM_HookPressGivingUpStale(benchmark::State& state) {
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  std::uint64_t id = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) {
    benchmark::DoNotOptimize(matcher.OnHookPress({Side::Left, now, false, id++}).size());
    now += 1'000'000;
  }
  ReportPerPress(state, before, 1);
}
BENCHMARK(BM_HookPressGivingUpStale);

// Worst case for a press: its side's queue is full, so every press pushes the oldest out.
void BM_HookPressIntoFullQueue(benchmark::State& state) {
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  std::uint64_t id = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(matcher.OnHookPress({Side::Left, now++, false, id++}).size());
  ReportPerPress(state, before, 1);
}
BENCHMARK(BM_HookPressIntoFullQueue);

// A flood of raw messages with no hook press (a lost hook while a mouse keeps clicking).
void BM_RawFloodMissed(benchmark::State& state) {
  PressMatcher matcher(kFrequency);
  std::int64_t now = 0;
  const std::size_t before = allocations.load();
  for (auto _ : state) benchmark::DoNotOptimize(matcher.OnRawButtonDown({Side::Right, 9, now++}).outcome);
  ReportPerPress(state, before, 1);
}
BENCHMARK(BM_RawFloodMissed);

// Once per new device: parsing its name.
void BM_ParseDeviceIds(benchmark::State& state) {
  const std::wstring name =
      L"\\\\?\\HID#VID_046D&PID_C08B&MI_00#7&1a2b3c&0&0000#{378de44c-56ef-11d1-bc8c-00a0c91405dd}";
  for (auto _ : state) benchmark::DoNotOptimize(ParseDeviceIds(name));
}
BENCHMARK(BM_ParseDeviceIds);

}  // namespace
}  // namespace click_race

BENCHMARK_MAIN();
