// Pictures at other display scales: the filter, the key colour kept out of edges, and masks that
// follow the scaling rule.
#include "skin/picture_scaling.h"

#include <gtest/gtest.h>

#include <string>

#include "skin/bmp_image.h"
#include "skin/display_scale.h"
#include "skin/frame_cut.h"
#include "skin/window_outline.h"

namespace skin {
namespace {

DisplayScale At(int dpi) { return DisplayScale::FromDpi(dpi).value_or(DisplayScale{}); }

Pixels Make(int width, int height, std::vector<std::uint32_t> rgb) { return {width, height, std::move(rgb)}; }

// A background or strip drawn for 100 %, at `scale` by the rule, as the window asks for it.
Pixels BackgroundAt(const Pixels& source, const DisplayScale& scale) {
  return ScaleMaskedBackground(source, scale.Edge(source.width), scale.Edge(source.height),
                               scale.Rects(WindowOutline()), kBackgroundMaskColour);
}
Pixels StripAt(const Pixels& source, int frameCount, const DisplayScale& scale) {
  const int frameWidth = frameCount > 0 ? source.width / frameCount : 0;
  return ScaleKeyedStrip(source, frameCount, scale.Edge(frameWidth), scale.Edge(source.height));
}

TEST(PictureScaling, AreaFilterAveragesWhatEachPixelCovers) {
  const Pixels source = Make(4, 1, {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF});
  const struct {
    int width;
    std::vector<std::uint32_t> expected;
  } cases[] = {
      {4, {0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}},              // same size: unchanged
      {2, {0x808080, 0x808080}},                                  // halved: each pixel is the mean of two
      {8, {0, 0, 0xFFFFFF, 0xFFFFFF, 0, 0, 0xFFFFFF, 0xFFFFFF}},  // doubled: every pixel twice, no blur
      // 125 %: each new pixel covers 0.8 of a source pixel; the second is a quarter black, three
      // quarters white.
      {5, {0x000000, 0xBFBFBF, 0x808080, 0x404040, 0xFFFFFF}},
  };
  for (const auto& c : cases) {
    const Pixels out = ResampleByArea(source, c.width, 1);
    ASSERT_EQ(out.width, c.width);
    EXPECT_EQ(out.rgb, c.expected) << c.width;
  }
  // Channels are averaged on their own.
  EXPECT_EQ(ResampleByArea(Make(2, 1, {0xFF0000, 0x0000FF}), 1, 1).rgb, std::vector<std::uint32_t>{0x800080});
  // Rows like columns.
  EXPECT_EQ(ResampleByArea(Make(1, 2, {0x00FF00, 0x000000}), 1, 1).rgb, std::vector<std::uint32_t>{0x008000});
}

TEST(PictureScaling, BadSizesGiveAnEmptyPicture) {
  const Pixels good = Make(2, 1, {1, 2});
  EXPECT_FALSE(ResampleByArea(good, 0, 1).Valid());
  EXPECT_FALSE(ResampleByArea(good, 1, -1).Valid());
  EXPECT_FALSE(ResampleByArea(Make(2, 2, {1, 2}), 4, 4).Valid());  // fewer pixels than its size says
  EXPECT_FALSE(StripAt(good, 0, At(120)).Valid());
  EXPECT_FALSE(StripAt(good, 3, At(120)).Valid());
  EXPECT_FALSE(ScaleKeyedStrip(good, 1, kLargestPictureSide + 1, 1).Valid());
  EXPECT_FALSE(ScaleKeyedStrip(good, 2, kLargestPictureSide, 1).Valid());  // two frames too wide together
  EXPECT_FALSE(BackgroundAt(Pixels{}, At(144)).Valid());
  EXPECT_FALSE(ResampleByArea(good, kLargestPictureSide + 1, 1).Valid());
}

TEST(PictureScaling, KeyTakesTheNearestColourOfItsRow) {
  constexpr std::uint32_t K = 0xF5FFFF;
  const Pixels source = Make(6, 2,
                             {K, K, 0x10, 0x20, K, K,  //
                              K, K, K, K, K, K});
  EXPECT_EQ(SpreadOverKey(source, K).rgb,
            (std::vector<std::uint32_t>{0x10, 0x10, 0x10, 0x20, 0x20, 0x20, K, K, K, K, K, K}));
}

// The committed backgrounds at each scale: exactly the mask outside the scaled outline, never the
// mask inside it, so scanning gives the scaled outline back.
TEST(PictureScaling, BackgroundMasksFollowTheScaledOutline) {
  for (const char* name : {"Bitmap_Chinese", "Bitmap_English"}) {
    const auto image = ReadBmp24File(std::string(SKIN_PICTURE_DIR) + "/" + name + ".bmp");
    ASSERT_TRUE(image.has_value()) << name;
    const Pixels source{image->Width, image->Height, image->Pixels};
    for (const int dpi : {96, 106, 120, 144, 168, 192}) {
      const DisplayScale scale = At(dpi);
      const Pixels scaled = BackgroundAt(source, scale);
      ASSERT_EQ(scaled.width, scale.Edge(kOutlineWidth)) << name << " " << dpi;
      ASSERT_EQ(scaled.height, scale.Edge(kOutlineHeight)) << name << " " << dpi;
      std::vector<PixelRun> runs;
      ScanRunsWithKey(
          scale.Edge(kOutlineScanWidth), scaled.height, kBackgroundMaskColour,
          [&](int x, int y) { return scaled.At(x, y); }, [&](const PixelRun& run) { runs.push_back(run); });
      EXPECT_EQ(RunsToBands(runs), scale.Rects(WindowOutline())) << name << " " << dpi;
      if (dpi == 96) {
        EXPECT_EQ(scaled.rgb, source.rgb) << name;
      }
    }
  }
}

// A strip's frames scale one by one; where the nearest source pixel is the key, so is the new one.
TEST(PictureScaling, StripFramesKeepTheirKeyByNearestPixel) {
  constexpr std::uint32_t K = 0x00FF00;
  // Two frames of 2 x 2, a column left over.
  const Pixels strip = Make(5, 2,
                            {K, 0x800000, 0x00FF00, 0x0000FF, 7,  //
                             K, 0x800000, 0x00FF00, 0x0000FF, 7});
  const Pixels doubled = StripAt(strip, 2, At(192));
  ASSERT_EQ(doubled.width, 8);
  ASSERT_EQ(doubled.height, 4);
  for (int y = 0; y < 4; ++y) {
    EXPECT_EQ(doubled.At(0, y), K);
    EXPECT_EQ(doubled.At(1, y), K);
    EXPECT_EQ(doubled.At(2, y), 0x800000u);  // the key's colour is not averaged into the edge
    EXPECT_EQ(doubled.At(3, y), 0x800000u);
    EXPECT_EQ(doubled.At(4, y), K);  // the second frame's own top-left colour
    EXPECT_EQ(doubled.At(7, y), 0x0000FFu);
  }
  EXPECT_EQ(StripAt(strip, 2, At(96)).width, 4);
}

TEST(PictureScaling, CommittedStripsKeepTheirFrameCountAndKey) {
  for (const char* name : {"Bitmap_Cancel", "Bitmap_Cancel2", "Bitmap_WebIcon"}) {
    const auto image = ReadBmp24File(std::string(SKIN_PICTURE_DIR) + "/" + name + ".bmp");
    ASSERT_TRUE(image.has_value()) << name;
    const Pixels source{image->Width, image->Height, image->Pixels};
    for (const int dpi : {120, 144, 168, 192, 288}) {
      const DisplayScale scale = At(dpi);
      const Pixels scaled = StripAt(source, 4, scale);
      ASSERT_EQ(scaled.width, 4 * scale.Edge(source.width / 4)) << name << " " << dpi;
      ASSERT_EQ(scaled.height, scale.Edge(source.height)) << name << " " << dpi;
      const int frame = scaled.width / 4;
      for (int f = 0; f < 4; ++f)
        EXPECT_EQ(scaled.At(f * frame, 0), source.At(f * (source.width / 4), 0)) << name << " " << dpi;
    }
  }
}

}  // namespace
}  // namespace skin
