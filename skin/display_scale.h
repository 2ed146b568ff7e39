// How the window's pixels follow the display scale: every coordinate drawn for 96 DPI goes to N DPI
// by one rule, so boxes, outline rectangles, the window's size and the pin point stay consistent.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "skin/run_scan.h"

namespace skin {

// The rule: an edge at x (96 DPI) sits at floor(x * dpi / 96 + 1/2) (round half up, also for
// negative x). A box or rectangle is scaled by its edges, never by its size, so rectangles that
// touch at 96 DPI still touch at every scale and the window's size is its outline's scaled bounds.
class DisplayScale {
 public:
  static constexpr int kBaseDpi = 96;
  // What Windows offers: 100 % to 500 %.
  static constexpr int kMinDpi = 96;
  static constexpr int kMaxDpi = 480;
  // The scales the artwork is drawn at.
  static constexpr std::array<int, 4> kArtworkDpis{96, 120, 144, 192};

  // 100 %.
  DisplayScale() = default;
  // Nothing for a DPI outside kMinDpi..kMaxDpi (a monitor that reports 0, a corrupt setting).
  static std::optional<DisplayScale> FromDpi(int dpi);

  int Dpi() const { return dpi_; }
  bool IsBase() const { return dpi_ == kBaseDpi; }
  bool operator==(const DisplayScale&) const = default;

  // An edge or point coordinate.
  int Edge(int x) const;
  // A free-standing length (a font height, a radius, a line width): its magnitude by the same
  // rounding, its sign kept, so a negative font height scales like a positive one.
  int Length(int n) const;
  PixelRect Rect(const PixelRect& r) const;
  // Every rectangle by its edges; none becomes empty at or above 96 DPI, since Edge then grows by
  // at least one for every step of x.
  std::vector<PixelRect> Rects(std::span<const PixelRect> rects) const;

  // The artwork drawn for the smallest drawn scale at or above this one, else the largest: it is
  // then scaled to this one.
  int ArtworkDpi() const;

 private:
  explicit DisplayScale(int dpi) : dpi_(dpi) {}
  int dpi_ = kBaseDpi;
};

}  // namespace skin
