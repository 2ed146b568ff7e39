#include "skin/scaled_picture.h"

#include <cstring>

#include "skin/window_outline.h"
#include "win32/device_context.h"

namespace skin {

namespace {

// A button strip's frames: normal, mouse over, pressed, disabled.
constexpr int kStripFrames = 4;

BITMAPINFO TopDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;  // top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

}  // namespace

Pixels PixelsOf(HBITMAP bitmap) {
  BITMAP header{};
  if (!bitmap || !GetObjectW(bitmap, sizeof header, &header) || header.bmWidth <= 0 || header.bmHeight <= 0) return {};
  Pixels pixels{header.bmWidth, header.bmHeight,
                std::vector<std::uint32_t>(static_cast<std::size_t>(header.bmWidth) * header.bmHeight)};
  BITMAPINFO info = TopDown32(pixels.width, pixels.height);
  const win32::UniqueDc dc(CreateCompatibleDC(nullptr));
  if (!dc || GetDIBits(dc.get(), bitmap, 0, pixels.height, pixels.rgb.data(), &info, DIB_RGB_COLORS) != pixels.height)
    return {};
  for (std::uint32_t& p : pixels.rgb) p &= 0xFFFFFFu;  // a 32-bit DIB is 0x00RRGGBB in memory
  return pixels;
}

win32::UniqueBitmap BitmapOf(const Pixels& pixels) {
  if (!pixels.Valid()) return {};
  BITMAPINFO info = TopDown32(pixels.width, pixels.height);
  void* bits = nullptr;
  win32::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  if (!bitmap || !bits) return {};
  std::memcpy(bits, pixels.rgb.data(), pixels.rgb.size() * sizeof(std::uint32_t));
  GdiFlush();
  return bitmap;
}

win32::UniqueBitmap ScaledBackground(win32::UniqueBitmap picture, const DisplayScale& scale) {
  if (scale.IsBase()) return picture;
  win32::UniqueBitmap scaled =
      BitmapOf(ScaleMaskedBackground(PixelsOf(picture.get()), WindowOutline(), kBackgroundMaskColour, scale));
  return scaled ? std::move(scaled) : std::move(picture);
}

win32::UniqueBitmap ScaledButtonStrip(win32::UniqueBitmap strip, const DisplayScale& scale) {
  if (scale.IsBase()) return strip;
  win32::UniqueBitmap scaled = BitmapOf(ScaleKeyedStrip(PixelsOf(strip.get()), kStripFrames, scale));
  return scaled ? std::move(scaled) : std::move(strip);
}

}  // namespace skin
