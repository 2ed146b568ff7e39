// The coincidence windows of a run: which button-down opens a window, which closes it, and the
// strokes they make. Pure state; the run drives it from the mouse hook and the windows' ends.
#pragma once

#include <cstdint>
#include <optional>

#include "click_race/side.h"
#include "click_race/stroke_judge.h"

namespace click_race {

// One recorded stroke: the two stamps it was judged from and its judgement. A failed stroke
// carries whatever the last stamps of each side were (0 for a side not pressed since the run
// started).
struct Stroke {
  std::int32_t number = 0;  // 1 for the first stroke of a run
  bool collided = false;
  Side opener = Side::Left;  // the side whose press opened the window (a failed stroke's only press)
  std::int64_t leftCounter = 0, rightCounter = 0;
  std::int64_t frequency = 0;  // counter ticks per second the stamps were converted with
  StrokeJudgement judgement{};
};

// What a button-down did to the windows.
struct PressOutcome {
  bool openedWindow = false;       // its own window opened now: start that side's kCoincidenceWindowMs
  bool closedOtherWindow = false;  // the other side's window closed: it no longer ends
  std::optional<Stroke> stroke;    // set exactly when closedOtherWindow
};

// How long a side's window stays open for the other side's press: a press later than this after
// the opening one is no coincidence, and the opening stroke fails.
inline constexpr std::uint32_t kCoincidenceWindowMs = 50;

class RaceEngine {
 public:
  // A new run: count and stamps back to 0, the frequency read anew. An open window stays open
  // (its expiry then records the first, failed, stroke of the new run).
  void StartRun(std::int64_t frequency);

  // A button-down of `side` stamped `counter`. The stamp is taken whatever the windows are.
  // The other side's open window closes with a collided stroke; otherwise the side's own
  // window opens, or keeps running from its first opening when it is already open.
  PressOutcome Press(Side side, std::int64_t counter);

  // The window of `side` expired: a failed stroke. A window that is not open (closed by a press
  // just before its end was seen) gives nothing.
  std::optional<Stroke> Expire(Side side);

  std::optional<Side> OpenWindow() const { return open_; }
  std::int32_t StrokeCount() const { return strokeCount_; }
  std::int64_t Stamp(Side side) const { return side == Side::Left ? leftCounter_ : rightCounter_; }
  std::int64_t Frequency() const { return frequency_; }

 private:
  Stroke Record(bool collided, Side opener);

  std::optional<Side> open_;  // at most one window is open at a time
  std::int64_t leftCounter_ = 0, rightCounter_ = 0;
  std::int64_t frequency_ = 0;
  std::int32_t strokeCount_ = 0;
};

}  // namespace click_race
