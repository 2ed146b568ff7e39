// Cost of one stroke in the session statistics: the update and the queries a repaint makes,
// at 10 strokes and at 100,000. The figure should not grow with the session.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>

#include "click_race/session_statistics.h"

namespace {

using click_race::SessionStatistics;

constexpr std::int64_t kFrequency = 10'000'000;

// Margins drawn around a mean (ms) with a spread of 2 ms, in ticks; every 20 strokes the sides swap.
class Strokes {
 public:
  explicit Strokes(double meanMs) : margin_(meanMs * 1e4, 2e4) {}
  click_race::StrokeSample Next() {
    ++count_;
    return {static_cast<std::int64_t>(margin_(random_)), (count_ / 20) % 2 == 1};
  }

 private:
  std::mt19937_64 random_{12};
  std::normal_distribution<double> margin_;
  std::uint64_t count_ = 0;
};

// The session is rebuilt (outside the timing) whenever it has grown by a tenth, so every timed
// stroke meets a session of n to 1.1·n strokes (exactly n + 0 for n = 10).
void StrokeUpdateAndQuery(benchmark::State& state, double meanMs) {
  const auto n = static_cast<std::size_t>(state.range(0));
  const std::size_t growth = std::max<std::size_t>(1, n / 10);
  Strokes strokes(meanMs);
  std::unique_ptr<SessionStatistics> statistics;
  std::size_t added = growth;
  for (auto _ : state) {
    if (added == growth) {
      statistics = std::make_unique<SessionStatistics>(kFrequency);
      for (std::size_t i = 0; i < n; ++i) statistics->Add(strokes.Next());
      added = 0;
    }
    const click_race::StrokeSample stroke = strokes.Next();
    const auto start = std::chrono::steady_clock::now();
    statistics->Add(stroke);
    benchmark::DoNotOptimize(statistics->Gauge());
    benchmark::DoNotOptimize(statistics->Unswapped());
    benchmark::DoNotOptimize(statistics->Swapped());
    benchmark::DoNotOptimize(statistics->HalvesDifferenceMs());
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    ++added;
  }
}

// A clearly ahead (about 70 % of wins) and two evenly matched mice, the sign test's worst case.
BENCHMARK_CAPTURE(StrokeUpdateAndQuery, AAhead, 1.0)
    ->Arg(10)
    ->Arg(100'000)
    ->UseManualTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly();
BENCHMARK_CAPTURE(StrokeUpdateAndQuery, EvenlyMatched, 0.0)
    ->Arg(10)
    ->Arg(100'000)
    ->UseManualTime()
    ->Repetitions(5)
    ->DisplayAggregatesOnly();

// The clock reads around the timed part, for reference: they are inside every figure above.
void ClockReadPair(benchmark::State& state) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const auto end = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(end - start);
  }
}
BENCHMARK(ClockReadPair);

}  // namespace

BENCHMARK_MAIN();
