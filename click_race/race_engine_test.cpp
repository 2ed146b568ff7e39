#include "click_race/race_engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace click_race {
namespace {

constexpr std::int64_t kFrequency = 10'000'000;  // ticks per second: 10,000 ticks a millisecond
constexpr std::int64_t Ms(double ms) { return static_cast<std::int64_t>(ms * 10'000); }

// One step of a script: a button-down at a stamp, a window's expiry, or a new run.
struct Step {
  enum Kind { PressLeft, PressRight, ExpireLeft, ExpireRight, NewRun } kind;
  std::int64_t counter = 0;
};
Step L(std::int64_t counter) { return {Step::PressLeft, counter}; }
Step R(std::int64_t counter) { return {Step::PressRight, counter}; }
constexpr Step kExpireLeft{Step::ExpireLeft}, kExpireRight{Step::ExpireRight}, kNewRun{Step::NewRun};

struct Expected {
  std::int32_t number;
  StrokeVerdict verdict;
  double difference;  // checked for collided strokes only
  std::int64_t left, right;
  Side opener = Side::Left;
};

struct Script {
  std::string name;
  std::vector<Step> steps;
  std::vector<Expected> strokes;
  std::optional<Side> openAtEnd;
};

const StrokeVerdict kLeft = StrokeVerdict::LeftFaster, kRight = StrokeVerdict::RightFaster,
                    kFailed = StrokeVerdict::CollisionFailed;

class RaceEngineScripts : public testing::TestWithParam<Script> {};

TEST_P(RaceEngineScripts, RecordTheExpectedStrokes) {
  const Script& script = GetParam();
  RaceEngine engine;
  engine.StartRun(kFrequency);
  std::vector<Stroke> strokes;
  for (const Step& step : script.steps) {
    switch (step.kind) {
      case Step::PressLeft:
      case Step::PressRight: {
        const Side side = step.kind == Step::PressLeft ? Side::Left : Side::Right;
        const std::optional<Side> openBefore = engine.OpenWindow();
        const PressOutcome outcome = engine.Press(side, step.counter);
        EXPECT_EQ(engine.Stamp(side), step.counter) << "every press restamps its side";
        EXPECT_EQ(outcome.openedWindow, !openBefore);
        EXPECT_EQ(outcome.closedOtherWindow, openBefore == Other(side));
        EXPECT_EQ(outcome.stroke.has_value(), outcome.closedOtherWindow);
        if (outcome.stroke) strokes.push_back(*outcome.stroke);
        break;
      }
      case Step::ExpireLeft:
      case Step::ExpireRight:
        if (auto stroke = engine.Expire(step.kind == Step::ExpireLeft ? Side::Left : Side::Right))
          strokes.push_back(*stroke);
        break;
      case Step::NewRun:
        engine.StartRun(kFrequency);
        break;
    }
  }
  ASSERT_EQ(strokes.size(), script.strokes.size());
  for (std::size_t i = 0; i < strokes.size(); ++i) {
    SCOPED_TRACE("stroke " + std::to_string(i));
    const Expected& expected = script.strokes[i];
    EXPECT_EQ(strokes[i].number, expected.number);
    EXPECT_EQ(strokes[i].judgement.verdict, expected.verdict);
    EXPECT_EQ(strokes[i].collided, expected.verdict != kFailed);
    if (expected.verdict != kFailed) {
      EXPECT_DOUBLE_EQ(strokes[i].judgement.difference, expected.difference);
    }
    EXPECT_EQ(strokes[i].leftCounter, expected.left);
    EXPECT_EQ(strokes[i].rightCounter, expected.right);
    EXPECT_EQ(strokes[i].frequency, kFrequency);
    EXPECT_EQ(strokes[i].opener, expected.opener);
  }
  EXPECT_EQ(engine.OpenWindow(), script.openAtEnd);
}

const std::int64_t t0 = Ms(1000);

INSTANTIATE_TEST_SUITE_P(
    Sequences, RaceEngineScripts,
    testing::Values(
        Script{"LeftThenRight", {L(t0), R(t0 + Ms(3.27))}, {{1, kLeft, 3.2, t0, t0 + Ms(3.27)}}, std::nullopt},
        Script{
            "RightThenLeft", {R(t0), L(t0 + Ms(0.5))}, {{1, kRight, 0.5, t0 + Ms(0.5), t0, Side::Right}}, std::nullopt},
        Script{"EqualStampsCountLeftWithATenth", {L(t0), R(t0)}, {{1, kLeft, 0.1, t0, t0}}, std::nullopt},
        Script{"GapUnderATenthShowsZero",
               {R(t0), L(t0 + 700)},
               {{1, kRight, 0.0, t0 + 700, t0, Side::Right}},
               std::nullopt},
        // The repeat restamps the left side but its window runs from the first press.
        Script{"RepeatPressRestampsWithoutRestarting",
               {L(t0), L(t0 + Ms(20)), R(t0 + Ms(30))},
               {{1, kLeft, 10.0, t0 + Ms(20), t0 + Ms(30)}},
               std::nullopt},
        Script{"RepeatPressThenExpiry",
               {L(t0), L(t0 + Ms(20)), kExpireLeft},
               {{1, kFailed, 0, t0 + Ms(20), 0}},
               std::nullopt},
        // A lone press fails after its window; the stamp of the side never pressed stays 0.
        Script{"LonePressFails", {R(t0), kExpireRight}, {{1, kFailed, 0, 0, t0, Side::Right}}, std::nullopt},
        Script{"PressesFurtherApartThanTheWindowFailTwice",
               {L(t0), kExpireLeft, R(t0 + Ms(60)), kExpireRight},
               {{1, kFailed, 0, t0, 0}, {2, kFailed, 0, t0, t0 + Ms(60), Side::Right}},
               std::nullopt},
        // Both sides pressed in one window, then again: the second pair opens a new window.
        Script{"TwoStrokesBackToBack",
               {L(t0), R(t0 + Ms(1)), R(t0 + Ms(10)), L(t0 + Ms(12.34))},
               {{1, kLeft, 1.0, t0, t0 + Ms(1)}, {2, kRight, 2.3, t0 + Ms(12.34), t0 + Ms(10), Side::Right}},
               std::nullopt},
        // A third press right after a stroke opens a window of its own.
        Script{"ThirdPressOpensANewWindow",
               {L(t0), R(t0 + Ms(2)), L(t0 + Ms(3))},
               {{1, kLeft, 2.0, t0, t0 + Ms(2)}},
               Side::Left},
        // The expiry's timer message arrives after a press already closed the window: nothing.
        Script{"ExpiryRacingAPressGivesNothing",
               {L(t0), R(t0 + Ms(49.9)), kExpireLeft},
               {{1, kLeft, 49.9, t0, t0 + Ms(49.9)}},
               std::nullopt},
        Script{"ExpiryOfTheOtherSideGivesNothing", {L(t0), kExpireRight}, {}, Side::Left},
        Script{"ExpiryWithNothingOpenGivesNothing", {kExpireLeft, kExpireRight}, {}, std::nullopt},
        // A new run resets count and stamps but leaves an open window to expire into the new run.
        Script{"OpenWindowSurvivesANewRun",
               {L(t0), R(t0 + Ms(1)), L(t0 + Ms(5)), kNewRun, kExpireLeft},
               {{1, kLeft, 1.0, t0, t0 + Ms(1)}, {1, kFailed, 0, 0, 0}},
               std::nullopt}),
    [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

TEST(RaceEngine, CountsAcrossAWholeRunAndRestartsAtOne) {
  RaceEngine engine;
  engine.StartRun(kFrequency);
  std::int64_t t = t0;
  for (int stroke = 1; stroke <= 1000; ++stroke) {
    engine.Press(Side::Left, t);
    const PressOutcome outcome = engine.Press(Side::Right, t += Ms(1));
    ASSERT_TRUE(outcome.stroke);
    ASSERT_EQ(outcome.stroke->number, stroke);
    t += Ms(100);
  }
  EXPECT_EQ(engine.StrokeCount(), 1000);
  engine.StartRun(kFrequency);
  EXPECT_EQ(engine.StrokeCount(), 0);
  engine.Press(Side::Right, t);
  EXPECT_EQ(engine.Expire(Side::Right)->number, 1);
}

// The stamping thread's windows take their length from here: 50 ms, the window the tool has
// always judged by.
TEST(RaceEngine, TheCoincidenceWindowIsFiftyMilliseconds) { EXPECT_EQ(kCoincidenceWindowMs, 50u); }

}  // namespace
}  // namespace click_race
