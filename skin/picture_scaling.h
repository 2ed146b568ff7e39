// Pictures drawn at one display scale resized to another, as 0xRRGGBB pixels, row by row from the top.
// The filter averages the source area under each new pixel, so edges stay sharp going up and
// detail is kept going down; colour keys and masks are never averaged: they follow the scaling rule
// (the outline) or the nearest source pixel (a button's key colour).
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "skin/run_scan.h"

namespace skin {

// The largest side of a picture made or read here: far beyond any of ours, small enough that
// width * height * 4 bytes cannot overflow.
inline constexpr int kLargestPictureSide = 16384;

struct Pixels {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // width * height, 0xRRGGBB

  std::uint32_t At(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
  bool Valid() const { return width > 0 && height > 0 && rgb.size() == static_cast<std::size_t>(width) * height; }
};

// The picture resized by area averaging. An empty picture for an invalid source or size (none of
// the functions here makes a picture with a side beyond kLargestPictureSide).
Pixels ResampleByArea(const Pixels& source, int width, int height);

// Every pixel of the key colour takes the colour of the nearest other pixel of its row (the left
// one on a tie); rows of the key only stay. Averaging then draws no key colour into an edge.
Pixels SpreadOverKey(const Pixels& source, std::uint32_t key);

// A background drawn at any scale, resized to `width` x `height` and masked outside `outline`
// (already at the new scale) with `mask`: inside the outline the averaged picture, everywhere else
// exactly the mask colour, whatever the drawing held.
Pixels ScaleMaskedBackground(const Pixels& source, int width, int height, std::span<const PixelRect> outline,
                             std::uint32_t mask);

// A strip of `frameCount` frames side by side (columns beyond the last whole frame dropped), each
// frame resized on its own to `scaledFrame` x `height`. A pixel whose nearest source pixel has
// the frame's key colour (its top-left pixel) is exactly that colour, so the button's shape follows.
Pixels ScaleKeyedStrip(const Pixels& source, int frameCount, int scaledFrame, int height);

}  // namespace skin
