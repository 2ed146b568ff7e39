#include "reports/session_file.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace click_race {
namespace {

TEST(SessionFileName, DateAndTimeInTheName) {
  SYSTEMTIME when{};
  when.wYear = 2026, when.wMonth = 12, when.wDay = 3, when.wHour = 9, when.wMinute = 4, when.wSecond = 5;
  EXPECT_EQ(SessionFileName(when), L"Click race 2026-12-03 09-04-05.csv");
}

}  // namespace
}  // namespace click_race
