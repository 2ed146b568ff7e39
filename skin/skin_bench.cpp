// Times one RepaintSkin of the program's button strips and the part of it that builds the region,
// with the region put together run by run and in one ExtCreateRegion call; and the time the window
// takes to get its pictures at each display scale.
// Usage: skin_bench [iterations]   (prints figures; exit code 1 only if the two builds disagree)
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include "skin/button_skin.h"
#include "skin/region_builder.h"
#include "skin/run_scan.h"
#include "skin/scaled_picture.h"
#include "win32/performance_counter.h"
#include "win32/testing/message_pump.h"
#include "win32/testing/region_reader.h"
#include "win32/unique_handle.h"

namespace {

using skin::RegionBuilder;
using Build = RegionBuilder::RegionBuild;

// Median in microseconds of `iterations` timed calls.
double MedianMicros(int iterations, const std::function<void()>& call) {
  static const double frequency = static_cast<double>(win32::CounterFrequency());
  std::vector<double> samples;
  samples.reserve(iterations);
  for (int i = 0; i < iterations; ++i) {
    const std::int64_t before = win32::CounterNow();
    call();
    samples.push_back((win32::CounterNow() - before) * 1e6 / frequency);
  }
  std::nth_element(samples.begin(), samples.begin() + samples.size() / 2, samples.end());
  return samples[samples.size() / 2];
}

const win32::testing::MessagePump pump;

// The same area, rectangle for rectangle.
bool SameRegion(HRGN a, HRGN b) {
  return EqualRgn(a, b) &&
         win32::testing::RegionRects<skin::PixelRect>(a) == win32::testing::RegionRects<skin::PixelRect>(b);
}

bool Measure(HWND host, const wchar_t* name, int iterations) {
  HWND button = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 10, 80, 30, host, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  bool agree = true;
  {
    skin::ButtonSkin skinned(button);
    skinned.SetPicture(win32::UniqueBitmap(LoadBitmapW(GetModuleHandleW(nullptr), name)));
    RedrawWindow(button, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    pump.Pending();
    const int width = skinned.BackBuffer.Width();
    const int height = skinned.BackBuffer.Height();

    double repaint[2], build[2], changing[2];
    // Reading the pixels and finding the runs, without any region call.
    const double scan = MedianMicros(iterations, [&] {
      int count = 0;
      GdiFlush();
      skin::ScanRuns(
          width, height, [&](int x, int y) { return skinned.BackBuffer.Pixel(x, y); },
          [&](const skin::PixelRun&) { ++count; });
      if (count < 0) std::abort();
    });
    win32::UniqueRegion shapes[2] = {win32::UniqueRegion(CreateRectRgn(0, 0, 0, 0)),
                                     win32::UniqueRegion(CreateRectRgn(0, 0, 0, 0))};
    int runs = 0;
    for (const Build way : {Build::RunByRun, Build::OneCall}) {
      const int i = way == Build::RunByRun ? 0 : 1;
      skinned.Regions.Build = way;
      // Steady state: the mouse moves over the button, the frame and its shape stay the same.
      skinned.Hover = true;
      skinned.RepaintSkin();
      repaint[i] = MedianMicros(iterations, [&] { skinned.RepaintSkin(); });
      build[i] = MedianMicros(iterations, [&] { skinned.Regions.BuildShape(skinned.BackBuffer, way); });
      CombineRgn(shapes[i].get(), skinned.Regions.ShapeRegion.get(), nullptr, RGN_COPY);
      // A repaint whose shape differs from the one applied: it also sets the window region and redraws.
      changing[i] = MedianMicros(iterations / 4 + 1, [&] {
        SetRectRgn(skinned.AppliedRegion.get(), 0, 0, 0, 0);
        skinned.RepaintSkin();
      });
      pump.Pending();
    }
    runs = static_cast<int>(win32::testing::RegionRectangles(shapes[0].get()).size());
    const bool same = SameRegion(shapes[0].get(), shapes[1].get());
    agree = same;
    std::printf("%ls frame %d x %d (hover frame: %d rectangles in the region)\n", name, width, height, runs);
    std::printf(
        "  run by run : RepaintSkin median %8.1f us, region build %8.1f us = %4.1f %% of it; "
        "with region set %8.1f us\n",
        repaint[0], build[0], 100.0 * build[0] / repaint[0], changing[0]);
    std::printf(
        "  one call   : RepaintSkin median %8.1f us, region build %8.1f us = %4.1f %% of it; "
        "with region set %8.1f us\n",
        repaint[1], build[1], 100.0 * build[1] / repaint[1], changing[1]);
    std::printf("  scan alone (pixels to runs, no region calls) %.1f us\n", scan);
    std::printf("  region build run by run / one call = %.2f; RepaintSkin ratio = %.2f; regions identical: %s\n",
                build[0] / build[1], repaint[0] / repaint[1], same ? "yes" : "NO");
  }
  DestroyWindow(button);
  return agree;
}

// The window's pictures at a scale: the background and both strips, decoded and resized as at start.
void MeasurePictures() {
  const HMODULE module = GetModuleHandleW(nullptr);
  std::printf("pictures at each scale (background + exit strip + web strip), median of 9\n");
  for (const int dpi : {96, 120, 144, 168, 192, 240}) {
    const skin::DisplayScale scale = skin::DisplayScale::FromDpi(dpi).value_or(skin::DisplayScale{});
    const skin::ScaledPicture probe = skin::BackgroundAt(module, L"Bitmap_English", scale);
    const double micros = MedianMicros(9, [&] {
      const skin::ScaledPicture background = skin::BackgroundAt(module, L"Bitmap_English", scale);
      const skin::ScaledPicture exit = skin::ButtonStripAt(module, L"Bitmap_Cancel2", scale);
      const skin::ScaledPicture web = skin::ButtonStripAt(module, L"Bitmap_WebIcon", scale);
      if (!background.bitmap || !exit.bitmap || !web.bitmap) std::abort();
    });
    std::printf("  %3d DPI (%s): %8.1f ms\n", dpi,
                probe.source == skin::PictureSource::Bitmap     ? "bitmap as stored"
                : probe.source == skin::PictureSource::DrawnSet ? "drawn set"
                                                                : "enlarged 100 %",
                micros / 1000.0);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int iterations = argc > 1 ? std::max(5, std::atoi(argv[1])) : 2000;
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  win32::UniqueWindow host(CreateWindowExW(0, L"STATIC", L"skin bench", WS_POPUP | WS_VISIBLE, 50, 50, 400, 100,
                                           nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
  std::printf("median of %d repaints each\n", iterations);
  bool agree = Measure(host.get(), L"Bitmap_Cancel", iterations);
  agree = Measure(host.get(), L"Bitmap_WebIcon", iterations) && agree;
  MeasurePictures();
  return agree ? 0 : 1;
}
