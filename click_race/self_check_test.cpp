#include "click_race/self_check.h"

#include <gtest/gtest.h>

#include "click_race/stroke_judge.h"

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;  // 10 ticks a microsecond

// A stroke as the engine records it from two stamps.
Stroke Collided(std::int64_t left, std::int64_t right) {
  Stroke stroke;
  stroke.collided = true;
  stroke.leftCounter = left;
  stroke.rightCounter = right;
  stroke.frequency = kFrequency;
  stroke.judgement = JudgeStroke(left / 10'000.0, right / 10'000.0, true);
  return stroke;
}

TEST(SelfCheck, ComparesEachShownMarginWithTheGapStruck) {
  struct Case {
    const char* name;
    std::vector<StruckPair> pairs;
    std::vector<Stroke> strokes;
    std::uint32_t stamped;
    std::optional<double> median, p90;
  };
  const Case cases[] = {
      {"nothing struck", {}, {}, 0, std::nullopt, std::nullopt},
      {"nothing came back", {{true, 1'000'000, 1'030'000}}, {}, 0, std::nullopt, std::nullopt},
      // Struck 3 ms apart, stamped 3.25 ms apart: shown 3.2, error 0.2.
      {"one pair, left first", {{true, 1'000'000, 1'030'000}}, {Collided(1'000'500, 1'033'000)}, 1, 0.2, 0.2},
      // Right first by 1 ms, but stamped left first by 0.5 ms: shown +0.5 against −1, error 1.5.
      {"order turned round", {{false, 1'000'000, 1'010'000}}, {Collided(1'000'500, 1'005'500)}, 1, 1.5, 1.5},
      // A stray failed stroke and a pair that never came back are passed over.
      {"strays and gaps",
       {{true, 1'000'000, 1'020'000}, {true, 3'000'000, 3'020'000}, {false, 5'000'000, 5'005'000}},
       {Collided(1'000'000, 1'020'000), Stroke{}, Collided(5'005'000, 5'000'000)},
       2,
       0.0,
       0.0},
      // Four pairs 2 ms apart stamped 2 ms + 0.3, 0.1, 0.4, 0.2 ms apart (each shown margin truncated
      // to its tenth): the median is the mean of the middle two, the p90 the nearest rank.
      {"median and p90 of four",
       {{true, 1'000'000, 1'020'000},
        {true, 3'000'000, 3'020'000},
        {true, 5'000'000, 5'020'000},
        {true, 7'000'000, 7'020'000}},
       {Collided(1'000'100, 1'023'105), Collided(3'000'100, 3'021'105), Collided(5'000'100, 5'024'105),
        Collided(7'000'100, 7'022'105)},
       4,
       0.25,
       0.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SelfCheckResult result = JudgeSelfCheck(c.pairs, c.strokes, kFrequency);
    EXPECT_EQ(result.struck, c.pairs.size());
    EXPECT_EQ(result.stamped, c.stamped);
    ASSERT_EQ(result.medianErrorMs.has_value(), c.median.has_value());
    if (c.median) {
      EXPECT_NEAR(*result.medianErrorMs, *c.median, 1e-9);
      EXPECT_NEAR(*result.p90ErrorMs, *c.p90, 1e-9);
    }
  }
}

// A stroke whose earlier stamp is 50 ms after the first send, to the tick, is the pair's; one a
// tick later is not, whatever the counter's frequency.
TEST(SelfCheck, TheWindowAfterASendIsFiftyMillisecondsToTheTick) {
  struct Case {
    std::int64_t frequency;
    std::int64_t lastInWindow;  // the longest span with span × 1000 ≤ 50 × frequency
  };
  const Case cases[] = {
      {1'000'000, 50'000}, {3'579'545, 178'977}, {10'000'000, 500'000}, {14'318'180, 715'909}, {24'000'000, 1'200'000}};
  for (const Case& c : cases) {
    for (const auto& [span, stamped] : {std::pair{c.lastInWindow, 1u}, {c.lastInWindow + 1, 0u}}) {
      SCOPED_TRACE(testing::Message() << c.frequency << " Hz, " << span << " ticks");
      const SelfCheckResult result = JudgeSelfCheck({{true, 1'000'000, 1'000'010}},
                                                    {Collided(1'000'000 + span, 1'000'000 + span + 10)}, c.frequency);
      EXPECT_EQ(result.stamped, stamped);
    }
  }
}

TEST(SelfCheck, GapsCoverATenthToTwentyMilliseconds) {
  const std::vector<double> gaps = SelfCheckGaps();
  ASSERT_GE(gaps.size() * 2, 40u) << "each gap is struck in both orders";
  EXPECT_DOUBLE_EQ(gaps.front(), 0.3);
  EXPECT_DOUBLE_EQ(gaps.back(), 20.0);
  EXPECT_TRUE(std::is_sorted(gaps.begin(), gaps.end()));
}

TEST(SelfCheck, ABadFrequencyJudgesNothing) {
  const SelfCheckResult result = JudgeSelfCheck({{true, 1, 2}}, {Collided(1, 2)}, 0);
  EXPECT_EQ(result.struck, 1u);
  EXPECT_EQ(result.stamped, 0u);
  EXPECT_FALSE(result.medianErrorMs);
}

}  // namespace
}  // namespace click_race
