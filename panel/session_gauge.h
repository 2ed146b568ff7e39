// The live gauge of the results panel, drawn over the dial of the background picture: a needle
// and a filled arc at the leading mouse's median margin, its confidence interval as a band (all
// with smoothed edges), the figure, and the session's lines beneath. It is repainted only when
// what it shows changes.
#pragma once

#include <windows.h>

#include <string>

#include "forms/box.h"
#include "forms/forms.h"
#include "texts/gauge_view.h"
#include "win32/unique_handle.h"

namespace panel {

// Where the gauge sits and how it is drawn, as the window lays it out over its dial. Points are
// the form's client coordinates; insets and offsets are pixels from the dial's centre or rim.
struct GaugeLayout {
  forms::Box box;  // the control: the dial and the lines beneath it
  int centreX, centreY;
  // The dial's scale, as its picture draws it: from startDegrees (screen angles, clockwise from the
  // right) a sweep of sweepDegrees reads fullScaleMs.
  double startDegrees, sweepDegrees, fullScaleMs;
  int radius;  // of the filled arc, the median margin
  int arcWidth;
  int bandInset;  // the confidence interval's band lies this far inside the arc
  int bandWidth;
  int needleInset;  // the needle's tip lies this far inside the arc
  int needleWidth;
  int hubRadius;
  int figureOffset, intervalOffset, summaryOffset;  // the centres of the three lines, below the centre
  int lineHeight;
  // The report rates' texts: the centre of the line above the dial (negative: above the centre),
  // and of the texts either side of it, each broken to the room between the box and the dial.
  int neededOffset, asideOffset;
  forms::FontSpec figureFont;  // the figure, with its colour
  forms::FontSpec lineFont;    // the interval and summary lines, with their colour
  forms::Color fill, band, needle, hub;
};

class SessionGauge : public forms::GraphicControl {
 public:
  SessionGauge(forms::Form& owner, GaugeLayout layout);
  void Show(texts::GaugeView view);
  // Moves, resizes and redraws the gauge (the display scale changed).
  void SetLayout(GaugeLayout layout);
  const texts::GaugeView& View() const { return view_; }
  void Paint(HDC dc) override;

 private:
  double DegreesFor(double ms) const;
  void Line(HDC dc, HFONT font, const std::wstring& text, int offset, COLORREF color) const;
  // `text` broken to the lines of `room` at most, centred in it around `centreY`.
  void Aside(HDC dc, const std::wstring& text, RECT room, int centreY) const;

  GaugeLayout layout_;
  texts::GaugeView view_;
  win32::UniqueFont figureFont_, lineFont_;
};

}  // namespace panel
