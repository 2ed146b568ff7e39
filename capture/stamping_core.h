// What the stamping thread does with each event, without the operating system: the race engine
// judges the button-downs, the coincidence windows end on the counter, and every press, release,
// stroke and raw button-down and -up goes, in the order it happened, into one ring that the
// window's thread drains.
// Producer methods run on the stamping thread only, Drain on the window's thread only.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <variant>

#include "capture/handover_ring.h"
#include "click_race/press_matcher.h"
#include "click_race/race_engine.h"

namespace capture {

// A run started: what follows belongs to it (a window left open by the run before expires into
// its first stroke).
struct RunStarted {
  std::int64_t frequency;
};

// A button-down as the hook stamped it.
struct ButtonDown {
  click_race::Side side;
  bool injected;  // the system marked it as injected (SendInput and the like)
  std::int64_t stamp;
};

// A button-up as the hook stamped it: the end of the side's latest press.
struct ButtonUp {
  click_race::Side side;
  bool injected;
  std::int64_t stamp;
};

using StampedEvent = std::variant<RunStarted, ButtonDown, ButtonUp, click_race::Stroke, click_race::RawButtonDown,
                                  click_race::RawButtonUp>;

// A wait with no end: no window is open.
inline constexpr std::uint32_t kWaitForever = 0xFFFFFFFF;

class StampingCore {
 public:
  // Room for this many events between two drains; a burst beyond it is dropped and counted.
  static constexpr std::size_t kHandoverCapacity = 8192;

  StampingCore() : ring_(kHandoverCapacity) {}

  // Each returns whether it put an event into the ring (or tried to, when it was full).
  bool StartRun(std::int64_t frequency);
  // A window whose end the press's stamp has reached expires first, so a stroke's outcome never
  // depends on how late the thread woke. The press goes into the ring before the stroke it closes.
  bool Press(const ButtonDown& press, click_race::PressOutcome& outcome);
  bool Release(const ButtonUp& release);
  // The window of `side` expires now, whether or not its time has come.
  bool Expire(click_race::Side side);
  // Every window that ends at or before `now` expires, the earliest first.
  bool ExpireDue(std::int64_t now);
  bool Raw(const click_race::RawButtonDown& raw);
  bool RawUp(const click_race::RawButtonUp& raw);
  const click_race::RaceEngine& Engine() const { return engine_; }
  // The counter value at which the earliest open window ends.
  std::optional<std::int64_t> NextExpiry() const;
  // How long the thread may wait at `now` without missing that end, in milliseconds rounded up
  // (a wait never ends before it); 0 once it has passed, kWaitForever with no window open.
  std::uint32_t WaitMilliseconds(std::int64_t now) const;

  // Whether the window's thread must be told now that events wait. Never while a coincidence
  // window is open: its closing press may come a tenth of a millisecond later, and a system call
  // then would stand in its way. It is told when the stroke is made, at the latest when the window
  // expires. One call answers for every event handed over before it.
  bool AnnouncementDue();
  // The window's thread could not be told: the next call asks again.
  void AnnouncementFailed();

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
  void Hand(const StampedEvent& event);

  click_race::RaceEngine engine_;
  std::array<std::optional<std::int64_t>, click_race::kSides> ends_;  // each open window's end on the counter
  bool unannounced_ = false;  // events were handed over since the window's thread was last told
  HandoverRing<StampedEvent> ring_;
};

// The stamping thread's loop, apart from the system it runs on. `system` offers
//   bool Pump()                  runs every message waiting (the hook's calls, the window's
//                                commands, raw input); false once the thread is to end
//   std::int64_t Now()           the counter
//   bool Announce()              tells the window's thread that events wait; false when it failed
//   void Wait(std::uint32_t ms)  until a message comes or `ms` have passed (kWaitForever: no end)
// The windows end from the thread's own wait: the hook sets no timer and posts nothing.
template <typename System>
void RunStampingLoop(StampingCore& core, System& system) {
  while (system.Pump()) {
    core.ExpireDue(system.Now());
    if (core.AnnouncementDue() && !system.Announce()) core.AnnouncementFailed();
    system.Wait(core.WaitMilliseconds(system.Now()));
  }
}

}  // namespace capture
