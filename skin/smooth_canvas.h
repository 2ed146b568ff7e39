// Shapes with smoothed edges (arcs of a ring, thick lines, discs) drawn into a rectangle of
// premultiplied pixels that the caller lays over its own drawing. Each pixel takes the part of it a
// shape covers, read from the distance between the pixel's centre and the shape's edge: a ramp one
// pixel wide, so an edge steps by fractions of a pixel instead of whole ones as GDI's pens do.
#pragma once

#include <cstdint>
#include <vector>

namespace skin {

class SmoothCanvas {
 public:
  // The rectangle of the target at (left, top); an empty canvas for a side below 1 or beyond
  // kLargestPictureSide (it then draws nothing).
  SmoothCanvas(int left, int top, int width, int height);

  // Shapes in the target's coordinates, whose pixel (x, y) has its centre at (x, y); colours are
  // 0xRRGGBB. Each shape is laid over what the canvas holds.
  // A part of a ring `width` wide around `radius`, clockwise from `fromDegrees` to `toDegrees`
  // (screen angles, clockwise from the right), its ends cut square; nothing when to <= from.
  void Arc(double centreX, double centreY, double radius, double width, double fromDegrees, double toDegrees,
           std::uint32_t rgb);
  // A line `width` wide with round ends.
  void Line(double fromX, double fromY, double toX, double toY, double width, std::uint32_t rgb);
  void Disc(double centreX, double centreY, double radius, std::uint32_t rgb);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Row by row from the top, 0xAARRGGBB with the colour multiplied by its alpha (as a 32-bit DIB
  // holds it for AlphaBlend); 0 where nothing was drawn.
  const std::vector<std::uint32_t>& Premultiplied() const { return pixels_; }
  std::uint32_t At(int x, int y) const;  // in the target's coordinates; 0 outside the canvas

 private:
  // Lays `rgb` over every pixel of the box (target coordinates) by the coverage `distance` gives:
  // the signed distance from the pixel's centre to the shape's edge, negative inside.
  template <typename Distance>
  void Cover(double minX, double minY, double maxX, double maxY, std::uint32_t rgb, Distance distance);

  int left_, top_, width_, height_;
  std::vector<std::uint32_t> pixels_;
};

}  // namespace skin
