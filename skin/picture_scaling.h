// Pictures drawn for 96 DPI at another display scale, as 0xRRGGBB pixels, row by row from the top.
// The filter averages the source area under each new pixel, so edges stay sharp going up and
// detail is kept going down; colour keys and masks are never averaged: they follow the scaling rule
// (the outline) or the nearest source pixel (a button's key colour).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skin/display_scale.h"
#include "skin/run_scan.h"

namespace skin {

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // width * height, 0xRRGGBB

  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  bool Valid() const { return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * height; }
};

// The picture resized by area averaging. An empty picture for an invalid source or size.
Pixels ResampleByArea(const Pixels& source, int width, int height);

// Every pixel of the key colour takes the colour of the nearest other pixel of its row (the left
// one on a tie); rows of the key only stay. Averaging then draws no key colour into an edge.
Pixels SpreadOverKey(const Pixels& source, std::uint32_t key);

// A background drawn for 96 DPI, masked outside `outline` with `mask`, at `scale`: inside the
// scaled outline the averaged picture, everywhere else exactly the mask colour.
Pixels ScaleMaskedBackground(const Pixels& source, std::span<const PixelRect> outline, std::uint32_t mask,
                             const DisplayScale& scale);

// A strip of `frameCount` frames side by side (columns beyond the last whole frame dropped), each
// frame scaled on its own to the scaled frame width. A pixel whose nearest source pixel has the
// frame's key colour (its top-left pixel) is exactly that colour, so the button's shape follows.
Pixels ScaleKeyedStrip(const Pixels& source, int frameCount, const DisplayScale& scale);

}  // namespace skin
