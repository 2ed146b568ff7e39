#include "skin/rect_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace skin {
namespace {

struct RegionCase {
  const char* name;
  std::vector<RECT> rects;
  RECT box;  // the region's bounding box; all zero for an empty region
  std::vector<POINT> inside, outside;
};

TEST(RectRegionTest, TheRegionIsTheUnionOfTheRectangles) {
  const RegionCase cases[] = {
      {"None", {}, {0, 0, 0, 0}, {}, {{0, 0}, {5, 5}}},
      {"One", {{2, 3, 10, 4}}, {2, 3, 10, 4}, {{2, 3}, {9, 3}}, {{1, 3}, {10, 3}, {2, 4}, {2, 2}}},
      // Runs of a picture: two in one row with a gap, one in the next row.
      {"Runs",
       {{0, 0, 3, 1}, {5, 0, 8, 1}, {1, 1, 7, 2}},
       {0, 0, 8, 2},
       {{0, 0}, {2, 0}, {5, 0}, {7, 0}, {1, 1}, {6, 1}},
       {{3, 0}, {4, 0}, {8, 0}, {0, 1}, {7, 1}, {0, 2}}},
      // An outline away from the origin: the box is the rectangles', not the origin's.
      {"AwayFromOrigin",
       {{100, 50, 120, 60}, {90, 60, 130, 70}},
       {90, 50, 130, 70},
       {{100, 50}, {90, 69}},
       {{95, 55}, {89, 65}}},
  };
  std::vector<unsigned char> buffer;  // shared by the cases, as a repeated build shares it
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const win32::UniqueRegion region = RegionFromRects(c.rects, buffer);
    ASSERT_TRUE(region);
    RECT box{};
    const int kind = GetRgnBox(region.get(), &box);
    EXPECT_EQ(kind, c.rects.empty() ? NULLREGION : (c.rects.size() == 1 ? SIMPLEREGION : COMPLEXREGION));
    if (!c.rects.empty()) {
      EXPECT_EQ(box.left, c.box.left);
      EXPECT_EQ(box.top, c.box.top);
      EXPECT_EQ(box.right, c.box.right);
      EXPECT_EQ(box.bottom, c.box.bottom);
    }
    for (const POINT& p : c.inside) EXPECT_TRUE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
    for (const POINT& p : c.outside) EXPECT_FALSE(PtInRegion(region.get(), p.x, p.y)) << p.x << "," << p.y;
  }
  const win32::UniqueRegion withoutBuffer = RegionFromRects(cases[2].rects);
  const win32::UniqueRegion withBuffer = RegionFromRects(cases[2].rects, buffer);
  EXPECT_TRUE(EqualRgn(withoutBuffer.get(), withBuffer.get()));
}

}  // namespace
}  // namespace skin
