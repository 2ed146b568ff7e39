/*
 * Draws the live gauge over the dial of the background picture, taking its geometry from the skin
 * constants. A value in milliseconds becomes an angle on a 240-degree clockwise sweep that starts
 * at 150 degrees, clamped at both ends of the scale. Show stores a new view and asks for a repaint
 * only when the view differs from the one shown. Paint draws the interval band, the filled arc and
 * the needle only when the view is not waiting, then the hub and three centred text lines. Each
 * pen, brush and font is selected through a scoped guard, so every drawing step leaves the device
 * context as it found it.
 */
#include "click_race/session_gauge.h"

#include <algorithm>
#include <cmath>

#include "skin/window_layout.h"
#include "win32/device_context.h"

namespace click_race {

namespace {

// Screen y grows downward, so 150 degrees lies at the lower left and the end, 150 + 240 = 390
// degrees (30 degrees), lies at the lower right.
constexpr double kStartDegrees = 150, kSweepDegrees = 240;  // clockwise from the lower left, as the dial

POINT OnDial(double degrees, double radius) {
  const double radians = degrees * 3.14159265358979323846 / 180.0;
  const auto [cx, cy] = skin::kGaugeCentre;
  return {static_cast<LONG>(std::lround(cx + radius * std::cos(radians))),
          static_cast<LONG>(std::lround(cy + radius * std::sin(radians)))};
}

// The value is scaled against the full scale and clamped, so that 3 ms gives 3 / 12 = 0.25 and 150
// + 60 = 210 degrees, while negative values stop at the start of the scale and values above 12 ms
// stop at its end.
double DegreesFor(double ms) {
  return kStartDegrees + kSweepDegrees * std::clamp(ms / SessionGauge::kFullScaleMs, 0.0, 1.0);
}

// A clockwise arc of the dial from `from` to `to` degrees (screen angles grow clockwise).
void Arc(HDC dc, double from, double to, int radius, COLORREF color, int width) {
  // An empty or reversed span draws nothing, so a margin of 0 (150 degrees) leaves no fill.
  if (to <= from) return;
  win32::UniquePen pen(CreatePen(PS_SOLID, width, color));
  win32::SelectionGuard select(dc, pen.get());
  const auto [cx, cy] = skin::kGaugeCentre;
  const POINT start = OnDial(from, radius), end = OnDial(to, radius);
  // GDI arcs run counterclockwise by default, so the direction has to be set to match the way
  // screen angles grow.
  SetArcDirection(dc, AD_CLOCKWISE);
  ::Arc(dc, cx - radius, cy - radius, cx + radius, cy + radius, start.x, start.y, end.x, end.y);
}

void Text(HDC dc, HFONT font, const std::wstring& text, int centreY, COLORREF color) {
  win32::SelectionGuard select(dc, font);
  SetTextColor(dc, color);
  const int cx = skin::kGaugeCentre.first;
  // The text box is 18 pixels high, centred on centreY, and spans the width of the gauge box.
  RECT line{cx - skin::kGaugeBox.width / 2, centreY - 9, cx + skin::kGaugeBox.width / 2, centreY + 9};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

}  // namespace

SessionGauge::SessionGauge(forms::Form& owner) : GraphicControl(owner) {
  Left = skin::kGaugeBox.left, Top = skin::kGaugeBox.top;
  Width = skin::kGaugeBox.width, Height = skin::kGaugeBox.height;
  figureFont_ = forms::CreateFontFor({L"Tahoma", -20, true, 0});
  lineFont_ = forms::CreateFontFor({L"Tahoma", -11, false, 0});
  view_.figure = L"";
}

void SessionGauge::Show(GaugeView view) {
  // The defaulted equality compares every field, so sending the same view again causes no repaint.
  if (view == view_) return;
  view_ = std::move(view);
  Invalidate();
}

void SessionGauge::Paint(HDC dc) {
  const auto [cx, cy] = skin::kGaugeCentre;
  const int radius = skin::kGaugeRadius;
  // A transparent background keeps the text from painting over the dial picture.
  SetBkMode(dc, TRANSPARENT);
  if (!view_.waiting) {
    // The interval as a thin band inside the scale, the median as the filled arc and the needle.
    Arc(dc, DegreesFor(view_.lowMs), DegreesFor(view_.highMs), radius - 11, skin::kGaugeIntervalColor, 3);
    Arc(dc, kStartDegrees, DegreesFor(view_.marginMs), radius, skin::kGaugeFillColor, 6);
    win32::UniquePen pen(CreatePen(PS_SOLID, 3, skin::kGaugeNeedleColor));
    win32::SelectionGuard select(dc, pen.get());
    // The needle stops 16 pixels short of the scale and ends at the same angle as the filled arc.
    const POINT tip = OnDial(DegreesFor(view_.marginMs), radius - 16);
    MoveToEx(dc, cx, cy, nullptr);
    LineTo(dc, tip.x, tip.y);
  }
  // The hub is drawn after the needle so that it covers the needle's base at the centre.
  win32::UniqueBrush hub(CreateSolidBrush(skin::kGaugeHubColor));
  win32::SelectionGuard selectHub(dc, hub.get());
  Ellipse(dc, cx - 6, cy - 6, cx + 7, cy + 7);
  Text(dc, figureFont_.get(), view_.figure, cy + 22, skin::kGaugeFigureColor);
  // While waiting, this line is left empty; otherwise the interval text follows the unit.
  Text(dc, lineFont_.get(), view_.waiting ? std::wstring() : L"ms   " + view_.interval, cy + 40, skin::kGaugeLineColor);
  Text(dc, lineFont_.get(), view_.summary, cy + 54, skin::kGaugeLineColor);
}

}  // namespace click_race
