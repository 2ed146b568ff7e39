/*
 * Checks that each side has its own storage index below kSides and that Other gives the opposite
 * side.
 */
#include "click_race/side.h"

#include <gtest/gtest.h>

namespace click_race {
namespace {

TEST(SideTest, EachSideHasItsOwnSlotAndItsOpposite) {
  struct Case {
    Side side;
    std::size_t index;
    Side other;
  };
  const Case cases[] = {{Side::Left, 0, Side::Right}, {Side::Right, 1, Side::Left}};
  for (const Case& c : cases) {
    EXPECT_EQ(SideIndex(c.side), c.index);
    EXPECT_LT(SideIndex(c.side), kSides);
    EXPECT_EQ(Other(c.side), c.other);
  }
}

}  // namespace
}  // namespace click_race
