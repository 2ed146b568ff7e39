// The live gauge of the results panel, drawn over the dial of the background picture: a needle
// and a filled arc at the leading mouse's median margin, its confidence interval as a band, the
// figure, and the session's lines beneath. It is repainted only when what it shows changes.
#pragma once

#include <windows.h>

#include <string>

#include "forms/forms.h"
#include "win32/unique_handle.h"

namespace click_race {

struct GaugeView {
  bool waiting = true;  // too few strokes to say anything: no needle, the texts say so
  double marginMs = 0, lowMs = 0, highMs = 0;
  std::wstring figure, interval, summary;
  bool operator==(const GaugeView&) const = default;
};

class SessionGauge : public forms::GraphicControl {
 public:
  explicit SessionGauge(forms::Form& owner);
  void Show(GaugeView view);
  const GaugeView& View() const { return view_; }
  void Paint(HDC dc) override;

  // The dial's scale: a full sweep of 240 degrees reads this many milliseconds.
  static constexpr double kFullScaleMs = 12.0;

 private:
  GaugeView view_;
  win32::UniqueFont figureFont_, lineFont_;
};

}  // namespace click_race
