/*
 * Runs a table of strokes through JudgeStroke and checks each verdict and truncated margin. The
 * cases cover ties, gaps below a tenth, tenth boundaries and strokes without a collision.
 */
#include "click_race/stroke_judge.h"

#include <gtest/gtest.h>

namespace click_race {
namespace {

// difference is the margin after truncation: 1003.27 - 1000.0 gives 3.27, shown as 3.2, and
// truncation never rounds up.
struct JudgeCase {
  const char* name;
  double leftMs, rightMs;
  bool collided;
  StrokeVerdict verdict;
  double difference;
};
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.name; }

class JudgeStrokeTest : public testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeStrokeTest, GivesVerdictAndTruncatedMargin) {
  const JudgeCase& c = GetParam();
  const StrokeJudgement j = JudgeStroke(c.leftMs, c.rightMs, c.collided);
  EXPECT_EQ(j.verdict, c.verdict);
  EXPECT_EQ(j.difference, c.difference);  // exact: these are the doubles the table shows
}

// The double nearest 0.7 lies just below it, so a 0.7 ms gap truncates to 0.6. A failed stroke
// still gets its margin: 123456.789 is shown as 123456.7.
INSTANTIATE_TEST_SUITE_P(
    Strokes, JudgeStrokeTest,
    testing::Values(JudgeCase{"LeftFirstBy3_27", 1000.0, 1003.27, true, StrokeVerdict::LeftFaster, 3.2},
                    JudgeCase{"RightFirstBy3_27", 1003.27, 1000.0, true, StrokeVerdict::RightFaster, 3.2},
                    JudgeCase{"EqualStampsAreLeftBy0_1", 500.0, 500.0, true, StrokeVerdict::LeftFaster, 0.1},
                    JudgeCase{"GapBelowATenthIsZero", 10.0, 10.07, true, StrokeVerdict::LeftFaster, 0.0},
                    JudgeCase{"NotCollidedFailsWhateverTheStamps", 0.0, 123456.789, false,
                              StrokeVerdict::CollisionFailed, 123456.7},
                    JudgeCase{"NotCollidedEqual", 7.0, 7.0, false, StrokeVerdict::CollisionFailed, 0.1},
                    JudgeCase{"JustBelowATenthBoundary", 0.0, 12.2999999999, true, StrokeVerdict::LeftFaster, 12.2},
                    JudgeCase{"JustAboveATenthBoundary", 12.3000000001, 0.0, true, StrokeVerdict::RightFaster, 12.3},
                    JudgeCase{"DoubleNearest0_7", 0.0, 0.7, true, StrokeVerdict::LeftFaster, 0.6},
                    JudgeCase{"WholeNumberOfMs", 40.0, 30.0, true, StrokeVerdict::RightFaster, 10.0}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace click_race
