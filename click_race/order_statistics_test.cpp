#include "click_race/order_statistics.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace click_race {
namespace {

// Each rank rule on the same values: where the rules part, the figures of the callers that use
// them (the self-check's p90, the report rate's spread, the page's hold times) must not move.
TEST(OrderStatistics, EachRuleOnTheSameValues) {
  struct Case {
    const char* name;
    std::vector<double> values;  // in any order: each rule selects, whatever order it is given
    double fraction;
    std::optional<double> median, nearestRank, roundedDown, roundedToNearest;
  };
  const Case cases[] = {
      {"one value", {0.2}, 0.9, 0.2, 0.2, 0.2, 0.2},
      {"equal values", {0, 0}, 0.9, 0, 0, 0, 0},
      // The self-check's errors of ten pairs: 0, 0.1, … 0.9.
      {"ten errors, p90", {0.5, 0.9, 0, 0.3, 0.1, 0.8, 0.2, 0.7, 0.4, 0.6}, 0.9, 0.45, 0.8, 0.8, 0.8},
      // An even count: the median is the mean of the middle two, the ranks pick one of them.
      {"four, middle", {4, 1, 3, 2}, 0.5, 2.5, 2, 2, 3},
      {"five, middle", {5, 1, 4, 2, 3}, 0.5, 3, 3, 3, 3},
      // The report rate's spread over twenty gaps: 5th and 95th percentile.
      {"twenty, 5th", {20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1}, 0.05, 10.5, 1, 1, 2},
      {"twenty, 95th", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}, 0.95, 10.5, 19, 19, 19},
      {"ten, quartile", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.25, 5.5, 3, 3, 3},
      {"ten, 3rd quartile", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 0.75, 5.5, 8, 7, 8},
      // The page's hold times of mouse A (81, 83, 85 ms and three presses of 50 ms) and of B.
      {"holds of A, median", {81, 50, 83, 50, 85, 50}, 0.5, 65.5, 50, 50, 81},
      {"holds of A, p90", {81, 50, 83, 50, 85, 50}, 0.9, 65.5, 85, 83, 85},
      {"holds of B, median", {50, 82, 50, 84, 50, 86}, 0.5, 66, 50, 50, 82},
      {"holds of B, p90", {50, 82, 50, 84, 50, 86}, 0.9, 66, 86, 84, 86},
      {"the smallest", {3, -1, 2}, 0, 2, -1, -1, -1},
      {"the largest", {3, -1, 2}, 1, 2, 3, 3, 3},
      {"no values", {}, 0.5, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
      {"a fraction below 0", {1, 2}, -0.1, 1.5, std::nullopt, std::nullopt, std::nullopt},
      {"a fraction above 1", {1, 2}, 1.5, 1.5, std::nullopt, std::nullopt, std::nullopt},
      {"no fraction", {1, 2}, std::nan(""), 1.5, std::nullopt, std::nullopt, std::nullopt},
      {"an infinite fraction",
       {1, 2},
       std::numeric_limits<double>::infinity(),
       1.5,
       std::nullopt,
       std::nullopt,
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Median(c.values), c.median);
    EXPECT_EQ(NearestRank(c.values, c.fraction), c.nearestRank);
    EXPECT_EQ(QuantileRoundedDown(c.values, c.fraction), c.roundedDown);
    EXPECT_EQ(QuantileRoundedToNearest(c.values, c.fraction), c.roundedToNearest);
  }
}

}  // namespace
}  // namespace click_race
