/*
 * Maps 96-DPI coordinates to another DPI with one rounding rule, and picks which drawn artwork to
 * scale from.
 */
#include "skin/display_scale.h"

#include <cstdint>

namespace skin {

std::optional<DisplayScale> DisplayScale::FromDpi(int dpi) {
  if (dpi < kMinDpi || dpi > kMaxDpi) return std::nullopt;
  return DisplayScale(dpi);
}

int DisplayScale::Edge(int x) const {
  // floor((2 * x * dpi + 96) / 192), in 64 bits and with floor division for negative x.
  const std::int64_t numerator = 2 * static_cast<std::int64_t>(x) * dpi_ + kBaseDpi;
  const std::int64_t denominator = 2 * kBaseDpi;
  std::int64_t quotient = numerator / denominator;
  // Division truncates toward zero, so a negative inexact quotient needs one less: at 120 DPI, x =
  // -13 gives -3024 / 192 = -15.75, truncated to -15, then -16.
  if (numerator % denominator != 0 && numerator < 0) --quotient;
  return static_cast<int>(quotient);
}

int DisplayScale::Length(int n) const { return n < 0 ? -Edge(-n) : Edge(n); }

PixelRect DisplayScale::Rect(const PixelRect& r) const {
  return {Edge(r.Left), Edge(r.Top), Edge(r.Right), Edge(r.Bottom)};
}

std::vector<PixelRect> DisplayScale::Rects(std::span<const PixelRect> rects) const {
  std::vector<PixelRect> scaled;
  scaled.reserve(rects.size());
  for (const PixelRect& r : rects) scaled.push_back(Rect(r));
  return scaled;
}

int DisplayScale::ArtworkDpi() const {
  for (const int drawn : kArtworkDpis) {
    // At 106 DPI this gives 120; at 288 none is large enough, and 192 is used.
    if (drawn >= dpi_) return drawn;
  }
  return kArtworkDpis.back();
}

}  // namespace skin
