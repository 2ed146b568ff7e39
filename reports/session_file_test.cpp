/*
 * Checks that the session file name zero-pads the date and time and stops at the second.
 */
#include "reports/session_file.h"

#include <gtest/gtest.h>

namespace reports {
namespace {

TEST(SessionFileName, DateAndTimeInTheNameToTheSecond) {
  EXPECT_EQ(SessionFileName({2026, 12, 3, 9, 4, 5}), L"Click race 2026-12-03 09-04-05.csv");
  // A nonzero seventh field leaves the name unchanged.
  EXPECT_EQ(SessionFileName({2026, 12, 3, 9, 4, 5, 999}), L"Click race 2026-12-03 09-04-05.csv");
}

}  // namespace
}  // namespace reports
