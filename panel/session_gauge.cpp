#include "panel/session_gauge.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "skin/smooth_canvas.h"
#include "win32/device_context.h"

namespace panel {
namespace {

std::uint32_t Rgb(forms::Color color) {
  const COLORREF c = forms::ColorToRgb(color);
  return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
}

// The canvas laid over the device context at its own place, by its coverage.
void LayOver(HDC dc, const skin::SmoothCanvas& canvas) {
  if (canvas.Width() == 0) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = canvas.Width();
  info.bmiHeader.biHeight = -canvas.Height();  // top-down, as the canvas
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const win32::UniqueBitmap bitmap(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  const win32::UniqueDc source(CreateCompatibleDC(dc));
  if (!bitmap || !bits || !source) return;
  const std::vector<std::uint32_t>& pixels = canvas.Premultiplied();
  std::copy(pixels.begin(), pixels.end(), static_cast<std::uint32_t*>(bits));
  const win32::SelectionGuard selected(source.get(), bitmap.get());
  const BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
  AlphaBlend(dc, canvas.Left(), canvas.Top(), canvas.Width(), canvas.Height(), source.get(), 0, 0, canvas.Width(),
             canvas.Height(), blend);
}

}  // namespace

SessionGauge::SessionGauge(forms::Form& owner, GaugeLayout layout) : GraphicControl(owner), layout_(std::move(layout)) {
  Left = layout_.box.left, Top = layout_.box.top;
  Width = layout_.box.width, Height = layout_.box.height;
  figureFont_ = forms::CreateFontFor(layout_.figureFont);
  lineFont_ = forms::CreateFontFor(layout_.lineFont);
  view_.figure = L"";
}

void SessionGauge::SetLayout(GaugeLayout layout) {
  Invalidate();
  layout_ = std::move(layout);
  Left = layout_.box.left, Top = layout_.box.top;
  Width = layout_.box.width, Height = layout_.box.height;
  figureFont_ = forms::CreateFontFor(layout_.figureFont);
  lineFont_ = forms::CreateFontFor(layout_.lineFont);
  Invalidate();
}

double SessionGauge::DegreesFor(double ms) const {
  return layout_.startDegrees + layout_.sweepDegrees * std::clamp(ms / layout_.fullScaleMs, 0.0, 1.0);
}

// One line of text across the control, centred `offset` pixels below the dial's centre. The figure's
// font is taller than a line: nothing is clipped to the line, or its descenders would be cut off.
void SessionGauge::Line(HDC dc, HFONT font, const std::wstring& text, int offset, COLORREF color) const {
  win32::SelectionGuard select(dc, font);
  SetTextColor(dc, color);
  const int cx = layout_.centreX, centreY = layout_.centreY + offset, half = layout_.lineHeight / 2;
  RECT line{cx - layout_.box.width / 2, centreY - half, cx + layout_.box.width / 2, centreY + half};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line,
            DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
}

void SessionGauge::Aside(HDC dc, const std::wstring& text, RECT room, int centreY) const {
  if (text.empty()) return;
  win32::SelectionGuard select(dc, lineFont_.get());
  SetTextColor(dc, layout_.lineFont.FontColor);
  constexpr UINT kFormat = DT_CENTER | DT_WORDBREAK | DT_NOPREFIX | DT_NOCLIP;
  RECT measured = room;
  const int height = DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured, kFormat | DT_CALCRECT);
  room.top = centreY - height / 2;
  room.bottom = room.top + height;
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &room, kFormat);
}

void SessionGauge::Show(texts::GaugeView view) {
  if (view == view_) return;
  view_ = std::move(view);
  Invalidate();
}

void SessionGauge::Paint(HDC dc) {
  const int cx = layout_.centreX, cy = layout_.centreY, radius = layout_.radius;
  SetBkMode(dc, TRANSPARENT);
  // The ring, the band, the needle and the hub with smoothed edges, over the dial's picture.
  const int reach = radius + layout_.arcWidth;
  skin::SmoothCanvas dial(cx - reach, cy - reach, 2 * reach + 1, 2 * reach + 1);
  if (!view_.waiting) {
    // The interval as a thin band inside the scale, the median as the filled arc and the needle.
    dial.Arc(cx, cy, radius - layout_.bandInset, layout_.bandWidth, DegreesFor(view_.lowMs), DegreesFor(view_.highMs),
             Rgb(layout_.band));
    dial.Arc(cx, cy, radius, layout_.arcWidth, layout_.startDegrees, DegreesFor(view_.marginMs), Rgb(layout_.fill));
    const double tip = DegreesFor(view_.marginMs) * 3.14159265358979323846 / 180.0;
    const double length = radius - layout_.needleInset;
    dial.Line(cx, cy, cx + length * std::cos(tip), cy + length * std::sin(tip), layout_.needleWidth,
              Rgb(layout_.needle));
  }
  // The hub in a one-pixel black rim.
  const double hubRadius = layout_.hubRadius + 0.5;
  dial.Disc(cx, cy, hubRadius, 0x000000);
  dial.Disc(cx, cy, hubRadius - 1, Rgb(layout_.hub));
  LayOver(dc, dial);
  Line(dc, figureFont_.get(), view_.figure, layout_.figureOffset, layout_.figureFont.FontColor);
  Line(dc, lineFont_.get(), view_.interval, layout_.intervalOffset, layout_.lineFont.FontColor);
  Line(dc, lineFont_.get(), view_.summary, layout_.summaryOffset, layout_.lineFont.FontColor);
  // What the report rates say: polling alone left of the dial, beyond it right, and above it how
  // many more strokes would decide.
  Line(dc, lineFont_.get(), view_.needed, layout_.neededOffset, layout_.lineFont.FontColor);
  const int dialEdge = radius + layout_.arcWidth;
  const int boxLeft = layout_.box.left, boxRight = layout_.box.left + layout_.box.width;
  Aside(dc, view_.pollingAlone, {boxLeft, 0, cx - dialEdge, 0}, cy + layout_.asideOffset);
  Aside(dc, view_.beyond, {cx + dialEdge, 0, boxRight, 0}, cy + layout_.asideOffset);
}

}  // namespace panel
