/*
 * Turns the pixel runs that ScanRuns finds in a canvas into a window shape. Both member regions
 * are created empty in the constructor. BuildShape resets them, then fills ShapeRegion in one of
 * two ways: by OR-ing in each run one at a time, or by gathering all runs into runs_ and building
 * the region once through RegionFromRects. ApplyRegionFromCanvas builds the shape and gives the
 * window a copy only when it differs from appliedRegion, which it then updates to match. CutFrame
 * separately copies one frame of a strip bitmap into a target bitmap.
 */
#include "skin/region_builder.h"

#include <utility>

#include "skin/frame_cut.h"
#include "skin/rect_region.h"
#include "skin/run_scan.h"

namespace skin {

RegionBuilder::RegionBuilder() : ShapeRegion(CreateRectRgn(0, 0, 0, 0)), RunRegion(CreateRectRgn(0, 0, 0, 0)) {}

// Returns false when the strip has no such frame, when either bitmap is invalid, or when resizing
// the target fails; the target is resized only when its size differs from the frame's.
bool RegionBuilder::CutFrame(SkinBitmap& target, const SkinBitmap& strip, int frameCount, int frameIndex) {
  const auto frame = FrameOfStrip(strip.Width(), strip.Height(), frameCount, frameIndex);
  if (!frame || !target.IsValid() || !strip.IsValid()) return false;
  if (target.Width() != frame->Width || target.Height() != frame->Height) {
    if (!target.SetSize(frame->Width, frame->Height)) return false;
  }
  // A frame with no width or height counts as copied without calling BitBlt.
  return frame->Width == 0 || frame->Height == 0 ||
         BitBlt(target.Dc(), 0, 0, frame->Width, frame->Height, strip.Dc(), frame->SourceLeft, 0, SRCCOPY);
}

void RegionBuilder::BuildShape(const SkinBitmap& canvas, RegionBuild build) {
  // Both regions start empty, so a canvas with no runs leaves an empty shape.
  SetRectRgn(ShapeRegion.get(), 0, 0, 0, 0);
  SetRectRgn(RunRegion.get(), 0, 0, 0, 0);
  // Only the clip rectangle's size is used; the scan reads pixels from (0, 0) over that width and
  // height.
  const RECT clip = canvas.ClipRect();
  const int width = clip.right - clip.left;
  const int height = clip.bottom - clip.top;
  GdiFlush();  // pending drawing must have reached the pixels before they are read
  const auto pixelAt = [&](int x, int y) { return canvas.Pixel(x, y); };

  const auto buildRunByRun = [&] {
    ScanRuns(width, height, pixelAt, [&](const PixelRun& run) {
      SetRectRgn(RunRegion.get(), run.Start, run.Y, run.End, run.Y + 1);
      CombineRgn(ShapeRegion.get(), ShapeRegion.get(), RunRegion.get(), RGN_OR);
    });
  };
  if (build == RegionBuild::RunByRun) {
    buildRunByRun();
    return;
  }

  // runs_ and regionData_ keep their storage between calls, so repeated builds reuse it.
  runs_.clear();
  ScanRuns(width, height, pixelAt, [&](const PixelRun& run) {
    runs_.push_back(RECT{run.Start, run.Y, run.End, run.Y + 1});
  });
  if (runs_.empty()) return;
  const win32::UniqueRegion built = RegionFromRects(runs_, regionData_);
  // Should the system refuse the data, an empty shape must not be taken for the picture's shape.
  if (!built || CombineRgn(ShapeRegion.get(), built.get(), nullptr, RGN_COPY) == ERROR) buildRunByRun();
}

// Returns without acting if any region handle is missing.
void RegionBuilder::ApplyRegionFromCanvas(HWND window, HRGN appliedRegion, const SkinBitmap& canvas) {
  if (!ShapeRegion || !RunRegion || !appliedRegion) return;
  BuildShape(canvas, Build);
  // An unchanged shape leaves the window's region as it is.
  if (EqualRgn(ShapeRegion.get(), appliedRegion)) return;

  // The window takes ownership of the region it is given, so it receives a copy and ShapeRegion
  // stays with the builder.
  win32::UniqueRegion copy(CreateRectRgn(0, 0, 0, 0));
  if (!copy) return;
  CombineRgn(copy.get(), copy.get(), ShapeRegion.get(), RGN_OR);
  // appliedRegion is set to the new shape, so the next call compares against what the window now
  // has.
  SetRectRgn(appliedRegion, 0, 0, 0, 0);
  CombineRgn(appliedRegion, appliedRegion, copy.get(), RGN_OR);
  win32::SetWindowRegion(window, std::move(copy), true);
}

}  // namespace skin
