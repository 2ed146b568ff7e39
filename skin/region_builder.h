// Region builder: cuts frames out of picture strips and shapes windows after a picture's colour key.
#pragma once

#include <windows.h>

#include <vector>

#include "skin/skin_bitmap.h"
#include "win32/unique_handle.h"

namespace skin {

class RegionBuilder {
 public:
  // How the shape is put together from the runs of a picture.
  enum class RegionBuild {
    RunByRun,  // one region union per run
    OneCall,   // all runs collected, then one ExtCreateRegion
  };

  RegionBuilder();

  // Resizes target to one frame of the strip (width / frameCount, remainder columns dropped) and
  // copies frame frameIndex into it. False, and nothing touched, when the strip has no such frame.
  bool CutFrame(SkinBitmap& target, const SkinBitmap& strip, int frameCount, int frameIndex);

  // Rebuilds ShapeRegion from the canvas: every pixel that differs from its top-left pixel. When
  // the shape differs from appliedRegion, appliedRegion becomes a copy of it and a further copy is
  // set as the window's region, with redraw. An unchanged shape sets nothing, which ends the
  // chain of repaints that setting a region starts.
  void ApplyRegionFromCanvas(HWND window, HRGN appliedRegion, const SkinBitmap& canvas);

  // Steps of ApplyRegionFromCanvas up to the comparison, on their own for measuring and comparing.
  void BuildShape(const SkinBitmap& canvas, RegionBuild build);

  // One call by default: it builds the same region as the union run by run in about half the time
  // (skin_bench prints both).
  RegionBuild Build = RegionBuild::OneCall;

  win32::UniqueRegion ShapeRegion;  // the shape found by the last scan
  win32::UniqueRegion RunRegion;    // one run at a time while building run by run

 private:
  std::vector<RECT> runs_;  // kept between calls so that a repaint does not allocate
  std::vector<unsigned char> regionData_;
};

}  // namespace skin
