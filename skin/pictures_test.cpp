// Checks the committed pictures against the window outline and the button strip format.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "skin/bmp_image.h"
#include "skin/frame_cut.h"
#include "skin/run_scan.h"
#include "skin/window_outline.h"

namespace skin {
namespace {

// SKIN_PICTURE_DIR comes from outside this code as a string, the folder holding the committed
// pictures.
const std::string PictureDir = SKIN_PICTURE_DIR;

// A missing or unreadable picture is reported as a non-fatal failure and yields an empty
// PixelImage, so the caller's size ASSERTs stop the test before any pixel is read.
PixelImage Load(const std::string& name) {
  auto image = ReadBmp24File(PictureDir + "/" + name + ".bmp");
  if (!image) ADD_FAILURE() << name << ".bmp is missing or not a 24-bit BMP";
  return image.value_or(PixelImage{});
}

// Linear search over the outline's rectangles, with right and bottom edges excluded, so a pixel on
// r.Right or r.Bottom is outside that rectangle.
bool InsideOutline(int x, int y) {
  for (const PixelRect& r : WindowOutline()) {
    if (x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom) return true;
  }
  return false;
}

// The Chinese background is scanned with the mask as key over kOutlineScanWidth columns, and the
// bands made from the runs must equal the stored outline rectangle for rectangle.
TEST(Pictures, ChineseBackgroundGivesExactlyTheStoredOutline) {
  const PixelImage chinese = Load("Bitmap_Chinese");
  ASSERT_EQ(chinese.Width, kOutlineWidth);
  ASSERT_EQ(chinese.Height, kOutlineHeight);
  std::vector<PixelRun> runs;
  ScanRunsWithKey(
      kOutlineScanWidth, chinese.Height, kBackgroundMaskColour, [&](int x, int y) { return chinese.At(x, y); },
      [&](const PixelRun& run) { runs.push_back(run); });
  const std::vector<PixelRect> bands = RunsToBands(runs);
  const auto outline = WindowOutline();
  EXPECT_EQ(bands, std::vector<PixelRect>(outline.begin(), outline.end()));
  for (int y = 0; y < chinese.Height; ++y) {
    // Every row of the rightmost column must hold exactly the mask colour.
    ASSERT_EQ(chinese.At(kOutlineWidth - 1, y), kBackgroundMaskColour) << "column 812, row " << y;
  }
}

// The English background is not scanned: each pixel is compared with the stored outline directly.
TEST(Pictures, EnglishBackgroundSharesTheOutline) {
  const PixelImage english = Load("Bitmap_English");
  ASSERT_EQ(english.Width, kOutlineWidth);
  ASSERT_EQ(english.Height, kOutlineHeight);
  // Mask-coloured pixels inside the outline, tolerated up to a small count.
  int maskInside = 0;
  // Pixels outside the outline that are not the mask; any one of them fails the test.
  int otherOutside = 0;
  for (int y = 0; y < english.Height; ++y) {
    for (int x = 0; x < english.Width; ++x) {
      const bool isMask = english.At(x, y) == kBackgroundMaskColour;
      if (InsideOutline(x, y)) {
        maskInside += isMask;
      } else {
        otherOutside += !isMask;
      }
    }
  }
  // Inside the outline the mask colour would show as near-white specks: allow only a handful.
  EXPECT_LE(maskInside, 8);
  EXPECT_EQ(otherOutside, 0);
}

// A committed strip and the size in pixels it must have.
struct StripCase {
  std::string Name;
  int Width, Height;
};

class StripTest : public testing::TestWithParam<StripCase> {};

// Every frame starts with the black key and shows something besides it.
TEST_P(StripTest, FourFramesEachKeyedBlack) {
  const StripCase& c = GetParam();
  const PixelImage strip = Load(c.Name);
  ASSERT_EQ(strip.Width, c.Width);
  ASSERT_EQ(strip.Height, c.Height);
  for (int k = 0; k < 4; ++k) {
    // Frame k of four, cut as FrameOfStrip cuts it; leftover columns are never visited.
    const auto frame = FrameOfStrip(strip.Width, strip.Height, 4, k);
    ASSERT_TRUE(frame);
    // The key is checked only at each frame's top-left pixel, in row 0.
    EXPECT_EQ(strip.At(frame->SourceLeft, 0), 0x000000u) << "frame " << k;
    int shown = 0;
    for (int y = 0; y < frame->Height; ++y) {
      for (int x = 0; x < frame->Width; ++x) shown += strip.At(frame->SourceLeft + x, y) != 0;
    }
    // More than half of the frame must be non-black; for a 103 x 34 frame that is more than 1751
    // pixels, since the integer division rounds down.
    EXPECT_GT(shown, frame->Width * frame->Height / 2) << "frame " << k;
  }
}

// The web strip's 937 columns leave one column outside the four frames.
INSTANTIATE_TEST_SUITE_P(Strips, StripTest,
                         testing::Values(StripCase{"Bitmap_Cancel", 412, 34}, StripCase{"Bitmap_Cancel2", 412, 34},
                                         StripCase{"Bitmap_WebIcon", 937, 22}),
                         [](const testing::TestParamInfo<StripCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace skin
