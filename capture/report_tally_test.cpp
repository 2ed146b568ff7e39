#include "capture/report_tally.h"

#include <gtest/gtest.h>

#include <vector>

namespace capture {
namespace {

std::vector<ReportBatch> Flushed(ReportTally& tally, std::int64_t stamp) {
  std::vector<ReportBatch> batches;
  tally.Flush(stamp, [&](const ReportBatch& batch) { batches.push_back(batch); });
  return batches;
}

TEST(ReportTally, CountsEachDevicesReportsOfOneReadAsOneBatchInTheOrderTheyFirstCame) {
  ReportTally tally;
  for (const click_race::DeviceKey device : {7, 3, 7, 7, 3, 9}) tally.Count(device);
  const std::vector<ReportBatch> batches = Flushed(tally, 500);
  ASSERT_EQ(batches.size(), 3u);
  const std::vector<std::pair<click_race::DeviceKey, std::uint32_t>> expected = {{7, 3}, {3, 2}, {9, 1}};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(batches[i].device, expected[i].first);
    EXPECT_EQ(batches[i].reports, expected[i].second);
    EXPECT_EQ(batches[i].stamp, 500);
  }
  EXPECT_TRUE(Flushed(tally, 600).empty());  // each read starts afresh
  tally.Count(3);
  ASSERT_EQ(Flushed(tally, 700).size(), 1u);
}

TEST(ReportTally, DevicesBeyondItsRoomInOneReadAreCountedNotMixedIn) {
  ReportTally tally;
  for (click_race::DeviceKey device = 1; device <= ReportTally::kDevices + 2; ++device) tally.Count(device);
  tally.Count(ReportTally::kDevices + 1);
  EXPECT_EQ(Flushed(tally, 1).size(), ReportTally::kDevices);
  EXPECT_EQ(tally.Untallied(), 3u);
}

}  // namespace
}  // namespace capture
