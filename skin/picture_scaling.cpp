#include "skin/picture_scaling.h"

#include <algorithm>
#include <array>

namespace skin {

namespace {

// One output pixel's sources along one axis: where they start and how much of each it covers, in
// units of 1 / `to` source pixels (integers, so the average is exact).
struct Taps {
  int first = 0;
  std::vector<long long> weights;
};

// Output pixel i covers source [i * from, (i + 1) * from) in those units; source pixel s covers
// [s * to, (s + 1) * to). Every output pixel's weights add up to `from`.
std::vector<Taps> AreaTaps(int from, int to) {
  std::vector<Taps> taps(static_cast<std::size_t>(to));
  for (int i = 0; i < to; ++i) {
    const long long begin = static_cast<long long>(i) * from, end = begin + from;
    Taps& t = taps[static_cast<std::size_t>(i)];
    t.first = static_cast<int>(begin / to);
    for (long long s = t.first; s < from && s * to < end; ++s) {
      t.weights.push_back(std::min(end, (s + 1) * to) - std::max(begin, s * to));
    }
  }
  return taps;
}

using Channels = std::array<double, 3>;

Channels Split(std::uint32_t rgb) {
  return {double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF), double(rgb & 0xFF)};
}

std::uint32_t Join(const Channels& c) {
  std::uint32_t rgb = 0;
  for (const double v : c) rgb = (rgb << 8) | static_cast<std::uint32_t>(std::clamp(v + 0.5, 0.0, 255.0));
  return rgb;
}

// The nearest source pixel of output pixel i: the one under its centre.
int NearestSource(int i, int from, int to) {
  return std::min(from - 1, static_cast<int>((2LL * i + 1) * from / (2LL * to)));
}

// An averaged colour that happens to equal a key would cut a hole in the shape: it moves by one step of blue.
std::uint32_t NotKey(std::uint32_t rgb, std::uint32_t key) { return rgb == key ? rgb ^ 1u : rgb; }

bool GoodSize(long long width, long long height) {
  return width > 0 && height > 0 && width <= kLargestPictureSide && height <= kLargestPictureSide;
}

}  // namespace

Pixels ResampleByArea(const Pixels& source, int width, int height) {
  if (!source.Valid() || !GoodSize(width, height)) return {};
  if (width == source.width && height == source.height) return source;
  const std::vector<Taps> across = AreaTaps(source.width, width), down = AreaTaps(source.height, height);
  // Rows first, then columns.
  std::vector<Channels> rows(static_cast<std::size_t>(width) * source.height);
  for (int y = 0; y < source.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Taps& t = across[static_cast<std::size_t>(x)];
      Channels sum{};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const Channels c = Split(source.At(t.first + static_cast<int>(k), y));
        for (int i = 0; i < 3; ++i) sum[i] += c[i] * static_cast<double>(t.weights[k]);
      }
      rows[static_cast<std::size_t>(y) * width + x] = sum;
    }
  }
  Pixels out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    const Taps& t = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < width; ++x) {
      Channels sum{};
      for (std::size_t k = 0; k < t.weights.size(); ++k) {
        const Channels& c = rows[static_cast<std::size_t>(t.first + static_cast<int>(k)) * width + x];
        for (int i = 0; i < 3; ++i) sum[i] += c[i] * static_cast<double>(t.weights[k]);
      }
      // Both passes weighed in 1 / to units: divide by both sources' sizes once, at the end.
      const double total = static_cast<double>(source.width) * source.height;
      for (double& v : sum) v /= total;
      out.rgb[static_cast<std::size_t>(y) * width + x] = Join(sum);
    }
  }
  return out;
}

Pixels SpreadOverKey(const Pixels& source, std::uint32_t key) {
  Pixels out = source;
  if (!source.Valid()) return out;
  for (int y = 0; y < source.height; ++y) {
    std::uint32_t* row = out.rgb.data() + static_cast<std::size_t>(y) * source.width;
    const std::uint32_t* original = source.rgb.data() + static_cast<std::size_t>(y) * source.width;
    for (int x = 0; x < source.width; ++x) {
      if (original[x] != key) continue;
      for (int d = 1; d < source.width; ++d) {
        if (x - d >= 0 && original[x - d] != key) {
          row[x] = original[x - d];
          break;
        }
        if (x + d < source.width && original[x + d] != key) {
          row[x] = original[x + d];
          break;
        }
      }
    }
  }
  return out;
}

Pixels ScaleMaskedBackground(const Pixels& source, int width, int height, std::span<const PixelRect> outline,
                             std::uint32_t mask) {
  if (!source.Valid() || !GoodSize(width, height)) return {};
  const Pixels averaged = ResampleByArea(SpreadOverKey(source, mask), width, height);
  Pixels out{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, mask)};
  for (const PixelRect& r : outline) {
    for (int y = std::max(0, r.Top); y < std::min(height, r.Bottom); ++y) {
      for (int x = std::max(0, r.Left); x < std::min(width, r.Right); ++x) {
        out.rgb[static_cast<std::size_t>(y) * width + x] = NotKey(averaged.At(x, y), mask);
      }
    }
  }
  return out;
}

Pixels ScaleKeyedStrip(const Pixels& source, int frameCount, int scaledFrame, int height) {
  if (!source.Valid() || frameCount <= 0 || source.width < frameCount ||
      !GoodSize(static_cast<long long>(scaledFrame) * frameCount, height))
    return {};
  const int frameWidth = source.width / frameCount;
  Pixels out{scaledFrame * frameCount, height,
             std::vector<std::uint32_t>(static_cast<std::size_t>(scaledFrame) * frameCount * height)};
  for (int f = 0; f < frameCount; ++f) {
    Pixels frame{frameWidth, source.height, {}};
    frame.rgb.reserve(static_cast<std::size_t>(frameWidth) * source.height);
    for (int y = 0; y < source.height; ++y) {
      for (int x = 0; x < frameWidth; ++x) frame.rgb.push_back(source.At(f * frameWidth + x, y));
    }
    const std::uint32_t key = frame.At(0, 0);
    const Pixels averaged = ResampleByArea(SpreadOverKey(frame, key), scaledFrame, height);
    for (int y = 0; y < height; ++y) {
      const int sourceY = NearestSource(y, source.height, height);
      for (int x = 0; x < scaledFrame; ++x) {
        const bool keyed = frame.At(NearestSource(x, frameWidth, scaledFrame), sourceY) == key;
        out.rgb[static_cast<std::size_t>(y) * out.width + f * scaledFrame + x] =
            keyed ? key : NotKey(averaged.At(x, y), key);
      }
    }
  }
  return out;
}

}  // namespace skin
