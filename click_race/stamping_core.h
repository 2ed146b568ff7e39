// What the stamping thread does with each event, without the operating system: the race engine
// judges the button-downs, and every press, stroke and raw button-down goes, in the order it
// happened, into one ring that the window's thread drains. Producer methods run on the stamping
// thread only, Drain on the window's thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "click_race/handover_ring.h"
#include "click_race/press_matcher.h"
#include "click_race/race_engine.h"

namespace click_race {

// A run started: what follows belongs to it (a window left open by the run before expires into
// its first stroke).
struct RunStarted {
  std::int64_t frequency;
};

// A button-down as the hook stamped it.
struct ButtonDown {
  Side side;
  bool injected;  // the system marked it as injected (SendInput and the like)
  std::int64_t stamp;
};

// A button-up as the hook stamped it: the end of the side's latest press.
struct ButtonUp {
  Side side;
  bool injected;
  std::int64_t stamp;
};

using StampedEvent = std::variant<RunStarted, ButtonDown, ButtonUp, Stroke, RawButtonDown>;

class StampingCore {
 public:
  // Room for this many events between two drains; a burst beyond it is dropped and counted.
  static constexpr std::size_t kHandoverCapacity = 8192;

  StampingCore() : ring_(kHandoverCapacity) {}

  // Each returns whether it put an event into the ring (or tried to, when it was full): then ask
  // WakeNeeded whether the window's thread must be woken.
  bool StartRun(std::int64_t frequency);
  // The press goes into the ring before the stroke it closes. `outcome` says which window timers
  // to start and stop.
  bool Press(const ButtonDown& press, PressOutcome& outcome);
  bool Release(const ButtonUp& release);
  bool Expire(Side side);
  bool Raw(const RawButtonDown& raw);
  bool WakeNeeded() { return ring_.WakeNeeded(); }
  void WakeFailed() { ring_.WakeFailed(); }
  const RaceEngine& Engine() const { return engine_; }

  // Window's thread: hands every event in the ring to `visit`, oldest first; returns how many.
  template <typename Visit>
  std::size_t Drain(Visit&& visit) {
    ring_.Woken();
    std::size_t count = 0;
    for (StampedEvent event; ring_.Pop(event); ++count) visit(event);
    return count;
  }
  // Events lost to a full ring, since the core was made.
  std::uint64_t Dropped() const { return ring_.Dropped(); }

 private:
  RaceEngine engine_;
  HandoverRing<StampedEvent> ring_;
};

}  // namespace click_race
