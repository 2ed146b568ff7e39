// What the live gauge shows, as the window hands it over: the needle's figures in ms and its
// lines already worded. No windows.h.
#pragma once

#include <string>

namespace texts {

struct GaugeView {
  bool waiting = true;  // too few strokes to say anything: no needle, the texts say so
  double marginMs = 0, lowMs = 0, highMs = 0;
  std::wstring figure, interval, summary;
  // From the mice's report rates, each empty when there is nothing to say: what polling alone
  // explains of the margin and what lies beyond it, either side of the dial, and above it how many
  // more strokes would decide.
  std::wstring pollingAlone, beyond, needed;
  bool operator==(const GaugeView&) const = default;
};

}  // namespace texts
