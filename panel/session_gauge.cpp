#include "panel/session_gauge.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "win32/device_context.h"

namespace click_race {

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

POINT SessionGauge::OnDial(double degrees, double radius) const {
  const double radians = degrees * 3.14159265358979323846 / 180.0;
  return {static_cast<LONG>(std::lround(layout_.centreX + radius * std::cos(radians))),
          static_cast<LONG>(std::lround(layout_.centreY + radius * std::sin(radians)))};
}

double SessionGauge::DegreesFor(double ms) const {
  return layout_.startDegrees + layout_.sweepDegrees * std::clamp(ms / layout_.fullScaleMs, 0.0, 1.0);
}

// A clockwise arc of the dial from `from` to `to` degrees (screen angles grow clockwise).
void SessionGauge::Arc(HDC dc, double from, double to, int radius, COLORREF color, int width) const {
  if (to <= from) return;
  win32::UniquePen pen(CreatePen(PS_SOLID, width, color));
  win32::SelectionGuard select(dc, pen.get());
  const int cx = layout_.centreX, cy = layout_.centreY;
  const POINT start = OnDial(from, radius), end = OnDial(to, radius);
  SetArcDirection(dc, AD_CLOCKWISE);
  ::Arc(dc, cx - radius, cy - radius, cx + radius, cy + radius, start.x, start.y, end.x, end.y);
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

void SessionGauge::Show(GaugeView view) {
  if (view == view_) return;
  view_ = std::move(view);
  Invalidate();
}

void SessionGauge::Paint(HDC dc) {
  const int cx = layout_.centreX, cy = layout_.centreY, radius = layout_.radius;
  SetBkMode(dc, TRANSPARENT);
  if (!view_.waiting) {
    // The interval as a thin band inside the scale, the median as the filled arc and the needle.
    Arc(dc, DegreesFor(view_.lowMs), DegreesFor(view_.highMs), radius - layout_.bandInset, layout_.band,
        layout_.bandWidth);
    Arc(dc, layout_.startDegrees, DegreesFor(view_.marginMs), radius, layout_.fill, layout_.arcWidth);
    win32::UniquePen pen(CreatePen(PS_SOLID, layout_.needleWidth, layout_.needle));
    win32::SelectionGuard select(dc, pen.get());
    const POINT tip = OnDial(DegreesFor(view_.marginMs), radius - layout_.needleInset);
    MoveToEx(dc, cx, cy, nullptr);
    LineTo(dc, tip.x, tip.y);
  }
  win32::UniqueBrush hub(CreateSolidBrush(layout_.hub));
  win32::SelectionGuard selectHub(dc, hub.get());
  const int hubRadius = layout_.hubRadius;
  Ellipse(dc, cx - hubRadius, cy - hubRadius, cx + hubRadius + 1, cy + hubRadius + 1);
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

}  // namespace click_race
