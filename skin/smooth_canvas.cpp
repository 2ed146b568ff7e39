#include "skin/smooth_canvas.h"

#include <algorithm>
#include <cmath>

#include "skin/picture_scaling.h"

namespace skin {
namespace {

constexpr double kPi = 3.14159265358979323846;

bool Fits(int width, int height) {
  return width > 0 && height > 0 && width <= kLargestPictureSide && height <= kLargestPictureSide;
}

// `rgb` at `coverage` (above 0, up to 1) over the premultiplied pixel `below`.
std::uint32_t Over(std::uint32_t below, std::uint32_t rgb, double coverage) {
  const int alpha = static_cast<int>(std::lround(coverage * 255.0));
  if (alpha <= 0) return below;
  std::uint32_t out = 0;
  for (const int shift : {0, 8, 16, 24}) {
    const int source = shift == 24 ? 255 : static_cast<int>((rgb >> shift) & 0xFF);
    const int under = static_cast<int>((below >> shift) & 0xFF);
    const int blended = (source * alpha + under * (255 - alpha) + 127) / 255;
    out |= static_cast<std::uint32_t>(blended) << shift;
  }
  return out;
}

}  // namespace

SmoothCanvas::SmoothCanvas(int left, int top, int width, int height)
    : left_(left), top_(top), width_(Fits(width, height) ? width : 0), height_(Fits(width, height) ? height : 0) {
  pixels_.assign(static_cast<std::size_t>(width_) * height_, 0);
}

std::uint32_t SmoothCanvas::At(int x, int y) const {
  x -= left_, y -= top_;
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

template <typename Distance>
void SmoothCanvas::Cover(double minX, double minY, double maxX, double maxY, std::uint32_t rgb, Distance distance) {
  if (!(minX <= maxX && minY <= maxY)) return;  // NaN included
  // The pixels whose centres lie within half a pixel of the box: the ramp reaches that far out.
  const auto clampTo = [](double value, int low, int high) {
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
  };
  const int x0 = clampTo(std::floor(minX - 1) - left_, 0, width_), x1 = clampTo(std::ceil(maxX + 1) - left_, 0, width_);
  const int y0 = clampTo(std::floor(minY - 1) - top_, 0, height_), y1 = clampTo(std::ceil(maxY + 1) - top_, 0, height_);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      const double coverage = 0.5 - distance(static_cast<double>(x + left_), static_cast<double>(y + top_));
      if (!(coverage > 0)) continue;  // outside, or no number at all
      std::uint32_t& pixel = pixels_[static_cast<std::size_t>(y) * width_ + x];
      pixel = Over(pixel, rgb, std::min(coverage, 1.0));
    }
  }
}

void SmoothCanvas::Arc(double cx, double cy, double radius, double width, double from, double to, std::uint32_t rgb) {
  if (!(to > from) || !(width > 0)) return;
  const double sweep = std::min(to - from, 360.0);
  const double a = from * kPi / 180.0, b = (from + sweep) * kPi / 180.0;
  // Each end cuts along the radius through it; the inside of the sweep is the side the other end
  // lies on. Up to a half turn the sweep is where both ends agree, beyond it where either does.
  const double fromNormalX = -std::sin(a), fromNormalY = std::cos(a);
  const double toNormalX = std::sin(b), toNormalY = -std::cos(b);
  const bool both = sweep <= 180.0;
  const double outer = radius + width / 2;
  Cover(cx - outer, cy - outer, cx + outer, cy + outer, rgb, [&](double x, double y) {
    const double dx = x - cx, dy = y - cy;
    const double ring = std::abs(std::hypot(dx, dy) - radius) - width / 2;
    const double pastFrom = -(dx * fromNormalX + dy * fromNormalY), pastTo = -(dx * toNormalX + dy * toNormalY);
    const double ends = both ? std::max(pastFrom, pastTo) : std::min(pastFrom, pastTo);
    return std::max(ring, ends);
  });
}

void SmoothCanvas::Line(double fromX, double fromY, double toX, double toY, double width, std::uint32_t rgb) {
  if (!(width > 0)) return;
  const double half = width / 2, lengthX = toX - fromX, lengthY = toY - fromY;
  const double squared = lengthX * lengthX + lengthY * lengthY;
  Cover(std::min(fromX, toX) - half, std::min(fromY, toY) - half, std::max(fromX, toX) + half,
        std::max(fromY, toY) + half, rgb, [&](double x, double y) {
          // The nearest point of the line, as a fraction of the way along it.
          const double along =
              squared > 0 ? std::clamp(((x - fromX) * lengthX + (y - fromY) * lengthY) / squared, 0.0, 1.0) : 0.0;
          return std::hypot(x - fromX - along * lengthX, y - fromY - along * lengthY) - half;
        });
}

void SmoothCanvas::Disc(double cx, double cy, double radius, std::uint32_t rgb) {
  if (!(radius > 0)) return;
  Cover(cx - radius, cy - radius, cx + radius, cy + radius, rgb,
        [&](double x, double y) { return std::hypot(x - cx, y - cy) - radius; });
}

}  // namespace skin
