#include "win32/performance_counter.h"

#include <gtest/gtest.h>

namespace {

TEST(PerformanceCounterTest, RunsForwardAtItsFrequency) {
  const std::int64_t frequency = win32::CounterFrequency();
  ASSERT_GT(frequency, 0);
  EXPECT_EQ(win32::CounterFrequency(), frequency) << "fixed from boot";
  const std::int64_t before = win32::CounterNow();
  Sleep(20);
  const std::int64_t after = win32::CounterNow();
  // A sleep lasts at least about what it asks for (the system's tick may end it up to a tick early).
  EXPECT_GE((after - before) * 1000 / frequency, 10) << "ticks " << after - before << " at " << frequency << "/s";
}

}  // namespace
