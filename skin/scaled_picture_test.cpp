// The program's pictures at every display scale, read from the program's own resources through the
// system's imaging codecs: which set each scale is drawn from, the exact mask of the backgrounds,
// the frames of the strips, and what happens when a set is missing or broken.
#include "skin/scaled_picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "skin/encoded_picture.h"
#include "skin/run_scan.h"
#include "skin/window_outline.h"

namespace skin {
namespace {

DisplayScale At(int dpi) { return DisplayScale::FromDpi(dpi).value_or(DisplayScale{}); }

HMODULE Module() { return GetModuleHandleW(nullptr); }

constexpr const wchar_t* kBackgrounds[] = {L"Bitmap_Chinese", L"Bitmap_English"};
struct Strip {
  const wchar_t* name;
  int frameWidth, frameHeight;  // at 100 %
};
constexpr Strip kStrips[] = {{L"Bitmap_Cancel", 103, 34}, {L"Bitmap_Cancel2", 103, 34}, {L"Bitmap_WebIcon", 234, 22}};

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The drawn scales, odd ones between them, 110 % and scales beyond the largest set.
constexpr int kDpis[] = {96, 106, 120, 132, 144, 168, 192, 240, 288};

TEST(DrawnSets, EveryStoredSetDecodesAtItsScaledSize) {
  for (const int dpi : {120, 144, 192}) {
    const DisplayScale scale = At(dpi);
    for (const wchar_t* name : kBackgrounds) {
      const Pixels drawn = DecodePicture(ResourceBytes(Module(), DrawnSetName(name, dpi).c_str()));
      ASSERT_TRUE(drawn.Valid()) << Narrow(name) << " " << dpi;
      EXPECT_EQ(drawn.width, scale.Edge(kOutlineWidth)) << Narrow(name) << " " << dpi;
      EXPECT_EQ(drawn.height, scale.Edge(kOutlineHeight)) << Narrow(name) << " " << dpi;
    }
    for (const Strip& strip : kStrips) {
      const Pixels drawn = DecodePicture(ResourceBytes(Module(), DrawnSetName(strip.name, dpi).c_str()));
      ASSERT_TRUE(drawn.Valid()) << Narrow(strip.name) << " " << dpi;
      EXPECT_EQ(drawn.width, 4 * scale.Edge(strip.frameWidth)) << Narrow(strip.name) << " " << dpi;
      EXPECT_EQ(drawn.height, scale.Edge(strip.frameHeight)) << Narrow(strip.name) << " " << dpi;
    }
  }
}

TEST(ScaledPictures, BackgroundsWearTheScaledOutlineAtEveryScale) {
  for (const wchar_t* name : kBackgrounds) {
    for (const int dpi : kDpis) {
      const DisplayScale scale = At(dpi);
      const ScaledPicture picture = BackgroundAt(Module(), name, scale);
      ASSERT_TRUE(picture.bitmap) << Narrow(name) << " " << dpi;
      EXPECT_EQ(picture.source, dpi == 96 ? PictureSource::Bitmap : PictureSource::DrawnSet) << dpi;
      const Pixels pixels = PixelsOf(picture.bitmap.get());
      ASSERT_EQ(pixels.width, scale.Edge(kOutlineWidth)) << Narrow(name) << " " << dpi;
      ASSERT_EQ(pixels.height, scale.Edge(kOutlineHeight)) << Narrow(name) << " " << dpi;
      std::vector<PixelRun> runs;
      ScanRunsWithKey(
          scale.Edge(kOutlineScanWidth), pixels.height, kBackgroundMaskColour,
          [&](int x, int y) { return pixels.At(x, y); }, [&](const PixelRun& run) { runs.push_back(run); });
      EXPECT_EQ(RunsToBands(runs), scale.Rects(WindowOutline())) << Narrow(name) << " " << dpi;
      // At a drawn scale the set is shown as drawn, not resized from another.
      if (dpi == 120 || dpi == 144 || dpi == 192) {
        const Pixels drawn = DecodePicture(ResourceBytes(Module(), DrawnSetName(name, dpi).c_str()));
        EXPECT_TRUE(pixels.rgb == drawn.rgb) << Narrow(name) << " " << dpi;
      }
    }
  }
}

TEST(ScaledPictures, StripsKeepFourKeyedFramesAtEveryScale) {
  for (const Strip& strip : kStrips) {
    for (const int dpi : kDpis) {
      const DisplayScale scale = At(dpi);
      const ScaledPicture picture = ButtonStripAt(Module(), strip.name, scale);
      ASSERT_TRUE(picture.bitmap) << Narrow(strip.name) << " " << dpi;
      EXPECT_EQ(picture.source, dpi == 96 ? PictureSource::Bitmap : PictureSource::DrawnSet) << dpi;
      const Pixels pixels = PixelsOf(picture.bitmap.get());
      const int frame = scale.Edge(strip.frameWidth);
      if (dpi == 96) {
        EXPECT_GE(pixels.width, 4 * frame) << Narrow(strip.name);  // the web strip has a spare column
      } else {
        EXPECT_EQ(pixels.width, 4 * frame) << Narrow(strip.name) << " " << dpi;
      }
      ASSERT_EQ(pixels.height, scale.Edge(strip.frameHeight)) << Narrow(strip.name) << " " << dpi;
      // Black is the key of every frame: its corners lie outside the slanted plate.
      for (int f = 0; f < 4; ++f) {
        EXPECT_EQ(pixels.At(f * frame, 0), 0u) << Narrow(strip.name) << " " << dpi << " frame " << f;
        EXPECT_EQ(pixels.At(f * frame + frame - 1, pixels.height - 1), 0u) << Narrow(strip.name) << " " << dpi;
        EXPECT_NE(pixels.At(f * frame + frame / 2, pixels.height / 2), 0u) << Narrow(strip.name) << " " << dpi;
      }
    }
  }
}

TEST(ScaledPictures, AMissingOrBrokenSetFallsBackToTheEnlargedBitmap) {
  // This test's own resources: a strip with a set that is not a picture, and a strip with none.
  for (const wchar_t* name : {L"Broken_Strip", L"Lone_Strip"}) {
    const DisplayScale scale = At(144);
    const ScaledPicture picture = ButtonStripAt(Module(), name, scale);
    ASSERT_TRUE(picture.bitmap) << Narrow(name);
    EXPECT_EQ(picture.source, PictureSource::Enlarged) << Narrow(name);
    const Pixels pixels = PixelsOf(picture.bitmap.get());
    EXPECT_EQ(pixels.width, 4 * scale.Edge(103)) << Narrow(name);
    EXPECT_EQ(pixels.height, scale.Edge(34)) << Narrow(name);
  }
  // No picture of the name at all: nothing, at any scale.
  for (const int dpi : {96, 144}) {
    EXPECT_FALSE(BackgroundAt(Module(), L"No_Such_Picture", At(dpi)).bitmap) << dpi;
    EXPECT_EQ(ButtonStripAt(Module(), L"No_Such_Picture", At(dpi)).source, PictureSource::None) << dpi;
  }
}

TEST(EncodedPicture, BadBytesDecodeToNothing) {
  const std::span<const std::byte> stored = ResourceBytes(Module(), L"Bitmap_Cancel_144");
  ASSERT_FALSE(stored.empty());
  const std::vector<std::byte> text(16, std::byte{'x'});
  const struct {
    const char* what;
    std::span<const std::byte> bytes;
  } cases[] = {
      {"nothing", {}},
      {"not a picture", text},
      {"the signature only", stored.first(8)},
      {"cut off in its pixels", stored.first(stored.size() / 2)},
  };
  for (const auto& c : cases) EXPECT_FALSE(DecodePicture(c.bytes).Valid()) << c.what;
  EXPECT_TRUE(ResourceBytes(Module(), L"No_Such_Picture").empty());
}

}  // namespace
}  // namespace skin
