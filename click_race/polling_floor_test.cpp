// What polling explains, checked by simulation: presses at random instants between the mice's
// polls, switch differences injected, sessions run stroke by stroke through the real statistics.
#include "click_race/polling_floor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;

// One stroke: A's switch fires `switchMs` before B's, give or take `noiseMs`; each press waits for
// its mouse's next poll, at a phase nobody controls.
struct Striker {
  double rateA, rateB, switchMs, noiseMs;
  std::mt19937 random;
  double MarginMs() {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::normal_distribution<double> noise(0.0, noiseMs > 0 ? noiseMs : 1.0);
    const double waitA = unit(random) * 1000.0 / rateA, waitB = unit(random) * 1000.0 / rateB;
    return switchMs + (noiseMs > 0 ? noise(random) : 0.0) + waitB - waitA;
  }
  std::int64_t Ticks() { return static_cast<std::int64_t>(std::llround(MarginMs() * kFrequency / 1000.0)); }
};

TEST(PollingAlone, IsTheMedianOfSimultaneousPressesForEachPairOfRates) {
  const struct { double rateA, rateB; } pairs[] = {{1000, 1000}, {1000, 8000}, {125, 1000}, {8000, 125}};
  for (const auto& pair : pairs) {
    Striker striker{pair.rateA, pair.rateB, 0, 0, std::mt19937(7)};
    std::vector<double> margins(200'001);
    for (double& margin : margins) margin = striker.MarginMs();
    std::nth_element(margins.begin(), margins.begin() + 100'000, margins.end());
    const std::optional<double> figure = PollingAloneMarginMs(pair.rateA, pair.rateB);
    ASSERT_TRUE(figure);
    EXPECT_NEAR(*figure, margins[100'000], 0.02) << pair.rateA << " against " << pair.rateB;
  }
  EXPECT_FALSE(PollingAloneMarginMs(std::nullopt, 1000.0)) << "a mouse never moved";
  EXPECT_FALSE(PollingAloneMarginMs(1000.0, 0.0));
  EXPECT_FALSE(PollingAloneMarginMs(1000.0, NAN));
}

// A 0.3 ms switch difference between a 125 Hz and a 1000 Hz mouse: polling alone moves the median
// by 3.5 ms, yet the interval beyond polling holds the 0.3 ms as often as its coverage promises.
TEST(PollingAlone, TheIntervalBeyondPollingHoldsAnInjectedSwitchDifference) {
  const struct { double rateA, rateB; } pairs[] = {{1000, 1000}, {1000, 8000}, {125, 1000}};
  for (const auto& pair : pairs) {
    int held = 0;
    for (unsigned session = 0; session < 1000; ++session) {
      Striker striker{pair.rateA, pair.rateB, 0.3, 0.2, std::mt19937(session)};
      StrokeGroupStatistics statistics(kFrequency);
      for (int stroke = 0; stroke < 40; ++stroke) statistics.Add(striker.Ticks());
      const std::optional<BeyondPolling> beyond =
          BeyondPollingOf(statistics.Summary(), PollingAloneMarginMs(pair.rateA, pair.rateB));
      ASSERT_TRUE(beyond);
      held += beyond->lowMs <= 0.3 && 0.3 <= beyond->highMs;
    }
    EXPECT_GE(held, 930) << pair.rateA << " against " << pair.rateB;
  }
}

// Sessions run stroke by stroke until their interval clears 0. Every undecided reading of the
// figure, set against what its session then took, is within a factor of 1.5 (the median over all
// readings: a single early reading rests on the median of a few strokes).
TEST(StillNeeded, ForeseesWhatTheSessionsTookWithinAFactorOfOneAndAHalf) {
  for (const double shift : {0.2, 0.5, 1.0, 2.0}) {
    std::vector<double> ratios;
    for (unsigned session = 0; session < 400; ++session) {
      Striker striker{1000, 1000, shift, 1.5, std::mt19937(1000 + session)};
      StrokeGroupStatistics statistics(kFrequency);
      std::vector<std::uint32_t> foreseen;
      std::uint32_t strokes = 0;
      while (++strokes < 100'000) {
        statistics.Add(striker.Ticks());
        const StrokesStillNeeded needed = StillNeeded(statistics.Summary(), 1.0);
        if (needed.state == StrokesStillNeeded::State::Decided) break;
        if (needed.state == StrokesStillNeeded::State::More) foreseen.push_back(strokes + needed.more);
      }
      for (const std::uint32_t figure : foreseen) ratios.push_back(static_cast<double>(figure) / strokes);
    }
    ASSERT_GT(ratios.size(), 100u) << shift;
    std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
    const double median = ratios[ratios.size() / 2];
    std::printf("shift %.1f ms: foreseen / taken, median %.2f over %zu readings\n", shift, median, ratios.size());
    EXPECT_GT(median, 1 / 1.5) << shift << " ms";
    EXPECT_LT(median, 1.5) << shift << " ms";
  }
}

TEST(StillNeeded, SaysEvenWithinPollingDecidedOrUnknownWhereItShould) {
  const auto summary = [](double median, double low, double high) {
    GroupSummary whole;
    whole.strokes = 40;
    whole.medianMs = median;
    whole.interval = MedianInterval{low, high, 14, 0.96};
    return whole;
  };
  using State = StrokesStillNeeded::State;
  // More: 0.8 · 40 · (reach · 1.96 / 2.054 / median)², 2.054 the z of a 96 % interval, less the 40.
  const struct {
    const char* name;
    GroupSummary whole;
    std::optional<double> interval;
    State state;
    std::uint32_t more;
  } cases[] = {
      {"no interval yet", GroupSummary{}, 1.0, State::Waiting, 0},
      {"decided for A", summary(0.8, 0.1, 1.4), 1.0, State::Decided, 0},
      {"decided for B", summary(-0.8, -1.4, -0.1), 1.0, State::Decided, 0},
      {"inside half the larger poll", summary(0.1, -0.4, 0.5), 1.0, State::EvenWithinPolling, 0},
      {"wider than half the poll", summary(0.2, -0.6, 0.5), 1.0, State::More, 427},
      {"rates unknown", summary(0.1, -0.4, 0.5), std::nullopt, State::More, 689},
      {"a median of 0", summary(0.0, -0.6, 0.5), 1.0, State::Unknown, 0},
  };
  for (const auto& c : cases) {
    const StrokesStillNeeded needed = StillNeeded(c.whole, c.interval);
    EXPECT_EQ(needed.state, c.state) << c.name;
    EXPECT_EQ(needed.more, c.more) << c.name;
  }
}

}  // namespace
}  // namespace click_race
