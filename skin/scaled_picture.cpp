#include "skin/scaled_picture.h"

#include <cstring>

#include "skin/encoded_picture.h"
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

win32::UniqueBitmap Load(HMODULE module, const wchar_t* name) { return win32::UniqueBitmap(LoadBitmapW(module, name)); }

ScaledPicture AsItIs(win32::UniqueBitmap bitmap) {
  const PictureSource source = bitmap ? PictureSource::Bitmap : PictureSource::None;
  return {std::move(bitmap), source};
}

// What a picture at a scale other than 100 % is made from: the set drawn for the nearest larger
// scale, else the 100 % bitmap (`base`, loaded here only when it is needed).
struct Drawing {
  Pixels pixels;
  PictureSource source = PictureSource::None;
};

Drawing DrawingFor(HMODULE module, const wchar_t* name, const DisplayScale& scale, win32::UniqueBitmap& base) {
  if (const int dpi = scale.ArtworkDpi(); dpi != DisplayScale::kBaseDpi) {
    Pixels drawn = DecodePicture(ResourceBytes(module, DrawnSetName(name, dpi).c_str()));
    if (drawn.Valid()) return {std::move(drawn), PictureSource::DrawnSet};
  }
  if (!base) base = Load(module, name);
  Pixels enlarged = PixelsOf(base.get());
  if (!enlarged.Valid()) return {};
  return {std::move(enlarged), PictureSource::Enlarged};
}

// The resized picture; where it cannot be made (no memory for it), the 100 % picture as stored:
// the wrong size, but a picture.
ScaledPicture Made(const Pixels& resized, PictureSource source, HMODULE module, const wchar_t* name,
                   win32::UniqueBitmap base) {
  if (win32::UniqueBitmap bitmap = BitmapOf(resized)) return {std::move(bitmap), source};
  return AsItIs(base ? std::move(base) : Load(module, name));
}

}  // namespace

Pixels PixelsOf(HBITMAP bitmap) {
  BITMAP header{};
  if (!bitmap || !GetObjectW(bitmap, sizeof header, &header) || header.bmWidth <= 0 || header.bmHeight <= 0 ||
      header.bmWidth > kLargestPictureSide || header.bmHeight > kLargestPictureSide)
    return {};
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

std::wstring DrawnSetName(const wchar_t* name, int dpi) { return std::wstring(name) + L"_" + std::to_wstring(dpi); }

ScaledPicture BackgroundAt(HMODULE module, const wchar_t* name, const DisplayScale& scale) {
  win32::UniqueBitmap base;
  if (scale.IsBase()) return AsItIs(Load(module, name));
  const Drawing drawing = DrawingFor(module, name, scale, base);
  // The mask is laid from the outline whatever the drawing holds, so the window's shape never
  // depends on how a picture was drawn or resized.
  return Made(ScaleMaskedBackground(drawing.pixels, scale.Edge(kOutlineWidth), scale.Edge(kOutlineHeight),
                                    scale.Rects(WindowOutline()), kBackgroundMaskColour),
              drawing.source, module, name, std::move(base));
}

ScaledPicture ButtonStripAt(HMODULE module, const wchar_t* name, const DisplayScale& scale) {
  win32::UniqueBitmap base = Load(module, name);
  if (scale.IsBase()) return AsItIs(std::move(base));
  // The frame's size at 100 % decides its size here, whichever set is drawn from.
  BITMAP header{};
  if (!base || !GetObjectW(base.get(), sizeof header, &header)) return {};
  const Drawing drawing = DrawingFor(module, name, scale, base);
  return Made(ScaleKeyedStrip(drawing.pixels, kStripFrames, scale.Edge(header.bmWidth / kStripFrames),
                              scale.Edge(header.bmHeight)),
              drawing.source, module, name, std::move(base));
}

}  // namespace skin
