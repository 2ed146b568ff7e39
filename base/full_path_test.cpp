#include "base/full_path.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(FullPathTest, OnlyADriveWithItsRootOrAServerNamesAPlace) {
  struct Case {
    std::wstring_view path;
    bool full;
  };
  const Case cases[] = {
      {L"C:\\Users\\me\\Documents", true},
      {L"d:\\", true},
      {L"\\\\server\\share\\Documents", true},
      {L"", false},
      {L"C:", false},
      {L"C:Documents", false},  // relative to the drive's current directory
      {L"\\Documents", false},  // the root of the current drive
      {L"Documents", false},
      {L"..\\Documents", false},
      {L"\\\\\\share", false},
      {L"1:\\Documents", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsFullPath(c.path), c.full) << testing::PrintToString(std::wstring(c.path));
}

}  // namespace
}  // namespace base
