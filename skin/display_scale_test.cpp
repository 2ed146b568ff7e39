// The scaling rule at the drawn scales and at odd ones, and the stored outline under it.
#include "skin/display_scale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "skin/window_outline.h"

namespace skin {
namespace {

DisplayScale At(int dpi) {
  const auto scale = DisplayScale::FromDpi(dpi);
  EXPECT_TRUE(scale.has_value()) << dpi;
  return scale.value_or(DisplayScale{});
}

TEST(DisplayScale, RefusesWhatNoMonitorOffers) {
  for (const int dpi : {0, -96, 1, 95, 481, 100000}) EXPECT_FALSE(DisplayScale::FromDpi(dpi).has_value()) << dpi;
  for (const int dpi : {96, 480}) EXPECT_TRUE(DisplayScale::FromDpi(dpi).has_value()) << dpi;
  EXPECT_EQ(DisplayScale{}.Dpi(), 96);
  EXPECT_TRUE(DisplayScale{}.IsBase());
  EXPECT_FALSE(At(120).IsBase());
}

struct EdgeCase {
  int dpi;
  int x;
  int edge;
};

TEST(DisplayScale, EdgesRoundHalfUp) {
  const EdgeCase cases[] = {
      // 100 %: unchanged, negatives too.
      {96, 0, 0},
      {96, 1, 1},
      {96, 812, 812},
      {96, 813, 813},
      {96, -13, -13},
      // 125 %: 813 * 1.25 = 1016.25, 2 * 1.25 = 2.5 rounds up, -2.5 rounds up to -2.
      {120, 813, 1016},
      {120, 553, 691},
      {120, 2, 3},
      {120, 1, 1},
      {120, -2, -2},
      {120, -13, -16},
      // 150 %: 813 * 1.5 = 1219.5 rounds up.
      {144, 813, 1220},
      {144, 553, 830},
      {144, 1, 2},
      {144, 100, 150},
      {144, 300, 450},
      {144, -1, -1},
      // 200 %.
      {192, 813, 1626},
      {192, 553, 1106},
      {192, 37, 74},
      // 175 %: 813 * 1.75 = 1422.75.
      {168, 813, 1423},
      {168, 553, 968},
      {168, 2, 4},
      {168, 1, 2},
      // 110 %: 813 * 1.1041666 = 897.69.
      {106, 813, 898},
      {106, 553, 611},
      {106, 5, 6},
      // 300 %.
      {288, 813, 2439},
      {288, 553, 1659},
      {288, -11, -33},
  };
  for (const EdgeCase& c : cases) {
    EXPECT_EQ(At(c.dpi).Edge(c.x), c.edge) << "dpi " << c.dpi << " x " << c.x;
  }
}

TEST(DisplayScale, LengthsKeepTheirSignAndMagnitude) {
  for (const int dpi : {96, 106, 120, 144, 168, 192, 288}) {
    const DisplayScale scale = At(dpi);
    for (const int n : {1, 2, 3, 11, 13, 20, 22, 44}) {
      EXPECT_EQ(scale.Length(-n), -scale.Length(n)) << dpi << " " << n;
      EXPECT_EQ(scale.Length(n), scale.Edge(n)) << dpi << " " << n;
    }
  }
  // A font of 11 pixels at 125 % is 13.75: 14, whichever sign asks for it.
  EXPECT_EQ(At(120).Length(-11), -14);
  EXPECT_EQ(At(120).Length(11), 14);
}

TEST(DisplayScale, EdgeGrowsByAtLeastOnePerPixel) {
  for (int dpi = DisplayScale::kMinDpi; dpi <= DisplayScale::kMaxDpi; ++dpi) {
    const DisplayScale scale = At(dpi);
    for (int x = -2; x < 900; ++x) {
      ASSERT_GE(scale.Edge(x + 1) - scale.Edge(x), 1) << "dpi " << dpi << " x " << x;
    }
  }
}

TEST(DisplayScale, ArtworkIsTheNearestDrawnScaleAtOrAbove) {
  const struct {
    int dpi, artwork;
  } cases[] = {{96, 96},   {106, 120}, {120, 120}, {121, 144}, {144, 144},
               {168, 192}, {192, 192}, {288, 192}, {480, 192}};
  for (const auto& c : cases) EXPECT_EQ(At(c.dpi).ArtworkDpi(), c.artwork) << c.dpi;
}

TEST(DisplayScale, RectanglesScaleByTheirEdges) {
  // Two rectangles that touch stay touching; a one-pixel rectangle stays at least one pixel.
  const std::vector<PixelRect> rects{{0, 0, 1, 1}, {1, 0, 3, 1}, {0, 1, 3, 2}};
  const struct {
    int dpi;
    std::vector<PixelRect> scaled;
  } cases[] = {
      {96, rects},
      {120, {{0, 0, 1, 1}, {1, 0, 4, 1}, {0, 1, 4, 3}}},
      {144, {{0, 0, 2, 2}, {2, 0, 5, 2}, {0, 2, 5, 3}}},
      {168, {{0, 0, 2, 2}, {2, 0, 5, 2}, {0, 2, 5, 4}}},
      {192, {{0, 0, 2, 2}, {2, 0, 6, 2}, {0, 2, 6, 4}}},
  };
  for (const auto& c : cases) EXPECT_EQ(At(c.dpi).Rects(rects), c.scaled) << c.dpi;
}

// A mask drawn from the scaled outline, scanned like a background's mask: the scaled rectangles
// come back exactly, so a background whose mask follows the rule passes the stored-outline check.
TEST(DisplayScale, ScaledOutlineIsWhatItsMaskScansTo) {
  for (const int dpi : {96, 106, 120, 144, 168, 192, 288}) {
    const DisplayScale scale = At(dpi);
    const std::vector<PixelRect> outline = scale.Rects(WindowOutline());
    const int width = scale.Edge(kOutlineWidth), height = scale.Edge(kOutlineHeight);
    std::vector<bool> inside(static_cast<std::size_t>(width) * height, false);
    for (const PixelRect& r : outline) {
      ASSERT_LE(r.Right, scale.Edge(kOutlineScanWidth)) << dpi;
      ASSERT_LE(r.Bottom, height) << dpi;
      for (int y = r.Top; y < r.Bottom; ++y) {
        for (int x = r.Left; x < r.Right; ++x) {
          ASSERT_FALSE(inside[static_cast<std::size_t>(y) * width + x])
              << "overlap at " << dpi << ": " << x << "," << y;
          inside[static_cast<std::size_t>(y) * width + x] = true;
        }
      }
    }
    std::vector<PixelRun> runs;
    ScanRunsWithKey(
        scale.Edge(kOutlineScanWidth), height, kBackgroundMaskColour,
        [&](int x, int y) { return inside[static_cast<std::size_t>(y) * width + x] ? 0u : kBackgroundMaskColour; },
        [&](const PixelRun& run) { runs.push_back(run); });
    EXPECT_EQ(RunsToBands(runs), outline) << dpi;
    // The body reaches the bottom edge: the window's height is the outline's.
    EXPECT_EQ(outline.back().Bottom, height) << dpi;
  }
}

}  // namespace
}  // namespace skin
