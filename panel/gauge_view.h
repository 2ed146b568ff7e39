// What the live gauge shows, as the window hands it over: the needle's figures in ms and its
// lines already worded. No windows.h.
#pragma once

#include <string>

namespace click_race {

struct GaugeView {
  bool waiting = true;  // too few strokes to say anything: no needle, the texts say so
  double marginMs = 0, lowMs = 0, highMs = 0;
  std::wstring figure, interval, summary;
  // Beneath them, from the mice's report rates: what polling alone explains of the margin and what
  // lies beyond it, and how many more strokes would decide; each empty when there is nothing to say.
  std::wstring floor, needed;
  bool operator==(const GaugeView&) const = default;
};

}  // namespace click_race
