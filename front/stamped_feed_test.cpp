#include "front/stamped_feed.h"

#include <gtest/gtest.h>

#include <vector>

#include "click_race/test_mice.h"
#include "reports/session_csv.h"

namespace front {
namespace {

using namespace click_race;
using namespace reports;
using namespace texts;
using namespace click_race::test_mice;

// A stroke stamped by the core as either platform's thread stamps it, with each press's raw
// message and release, is what the session would have been handed one call at a time.
TEST(FeedStamped, EveryStampedEventReachesTheSessionAndARunsStartComesBack) {
  capture::StampingCore core;
  PressOutcome outcome;
  core.StartRun(1'000'000);
  core.Press({Side::Left, false, 1'000'000}, outcome);
  core.Raw({Side::Left, kMouse1, 1'000'300});
  core.Press({Side::Right, false, 1'003'200}, outcome);
  core.Raw({Side::Right, kMouse2, 1'003'500});
  core.Release({Side::Left, false, 1'080'000});
  core.RawUp({Side::Left, kMouse1, 1'080'300});
  core.Release({Side::Right, false, 1'090'000});
  core.RawUp({Side::Right, kMouse2, 1'090'300});

  RaceSession session(1, true, NameOf);
  std::vector<std::int64_t> starts;
  core.Drain([&](const capture::StampedEvent& event) {
    if (const auto frequency = FeedStamped(session, event)) {
      starts.push_back(*frequency);
      session = RaceSession(*frequency, true, NameOf);
    }
  });
  EXPECT_EQ(starts, std::vector<std::int64_t>{1'000'000}) << "only the run's start comes back";
  const std::vector<StrokeRow> rows = RowsOf(session);
  ASSERT_EQ(rows.size(), 1u) << "the stroke";
  EXPECT_TRUE(rows[0].collided);
  EXPECT_EQ(rows[0].faster, FasterMouse::A);
  EXPECT_FALSE(rows[0].leftDevice.empty()) << "the raw downs";
  EXPECT_NE(rows[0].leftDevice, rows[0].rightDevice);
  EXPECT_EQ(rows[0].leftUp, 1'080'000) << "the releases";
  EXPECT_EQ(rows[0].rightUp, 1'090'000);
  EXPECT_TRUE(session.RowFinal(session.Ledger().Entries()[0])) << "the raw ups settle the releases";
}

}  // namespace
}  // namespace front
