// Scripted runs for the session's tests: what reaches the window's thread at the counter reading it
// happened, played through the race engine and the session in the order the window takes it, with
// the engine's window timers and the stale timer between the events.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "click_race/race_session.h"
#include "click_race/test_mice.h"

namespace click_race::test_script {

struct Event {
  enum Kind { Down, Up, Raw, RawUp, Swap, WindowEnds, StaleCheck, Lost } kind;
  Side side = Side::Left;
  DeviceKey device = 0;  // Raw, RawUp: the mouse; Down: the mouse that really pressed (for the test's books)
  bool injected = false;
};
using Script = std::multimap<std::int64_t, Event>;

inline Event Down(Side side, bool injected = false, DeviceKey mouse = 0) {
  return {Event::Down, side, mouse, injected};
}
inline Event Up(Side side) { return {Event::Up, side}; }
inline Event Raw(Side side, DeviceKey mouse) { return {Event::Raw, side, mouse}; }
inline Event RawUp(Side side, DeviceKey mouse) { return {Event::RawUp, side, mouse}; }
// A press, or a release, and its raw message 300 µs later.
inline Script Pressed(std::int64_t at, Side side, DeviceKey mouse) {
  return {{at, Down(side, false, mouse)}, {at + 300, Raw(side, mouse)}};
}
inline Script Released(std::int64_t at, Side side, DeviceKey mouse) {
  return {{at, Up(side)}, {at + 300, RawUp(side, mouse)}};
}
// The events of all `parts`, in time order.
inline Script Merged(std::initializer_list<Script> parts) {
  Script merged;
  for (const Script& part : parts) merged.insert(part.begin(), part.end());
  return merged;
}
// The hand-over lost `events` more (a full ring).
inline Event Lost(DeviceKey events) { return {Event::Lost, Side::Left, events}; }

class Player {
 public:
  Player(std::int64_t frequency, bool rawInput, std::optional<Side> openBeforeStart = std::nullopt)
      : frequency_(frequency), session_(frequency, rawInput, test_mice::NameOf) {
    if (openBeforeStart) {
      engine_.StartRun(frequency);
      engine_.Press(*openBeforeStart, 0);
    }
    engine_.StartRun(frequency);
  }

  // Every event of `script` before `stop`, a stale check every 100 ms and `after()` after each
  // event, then the stop. `after` returns false to end the play early, without the stop.
  template <typename After>
  void Play(Script script, std::int64_t stop, After&& after) {
    const std::int64_t staleCheck = frequency_ / 10;
    for (std::int64_t tick = staleCheck; tick < stop; tick += staleCheck) script.insert({tick, {Event::StaleCheck}});
    while (!script.empty() && script.begin()->first < stop) {
      const auto [at, event] = *script.begin();
      script.erase(script.begin());
      Handle(at, event, script);
      if (!after()) return;
    }
    session_.Stop();
  }

  void Play(Script script, std::int64_t stop) {
    Play(std::move(script), stop, [] { return true; });
  }

  RaceSession& Session() { return session_; }
  const RaceSession& Session() const { return session_; }
  // The mouse that really made each press, by press id − 1 (0 where the script did not say).
  const std::vector<DeviceKey>& PressMice() const { return pressMice_; }

 private:
  void Handle(std::int64_t at, const Event& event, Script& script) {
    switch (event.kind) {
      case Event::Down: {
        const PressOutcome outcome = engine_.Press(event.side, at);
        session_.Press(event.side, at, event.injected);
        pressMice_.push_back(event.device);
        if (outcome.stroke) session_.AddStroke(*outcome.stroke);
        if (outcome.openedWindow)
          script.insert({at + kCoincidenceWindowMs * (frequency_ / 1000), {Event::WindowEnds, event.side}});
        break;
      }
      case Event::Up:
        session_.Release(event.side, at);
        break;
      case Event::Raw:
        session_.RawDown({event.side, event.device, at});
        break;
      case Event::RawUp:
        session_.RawUp({event.side, event.device, at});
        break;
      case Event::Swap:
        session_.SwapHands();
        break;
      case Event::WindowEnds:
        if (const std::optional<Stroke> stroke = engine_.Expire(event.side)) session_.AddStroke(*stroke);
        break;
      case Event::StaleCheck:
        session_.GiveUpStale(at);
        break;
      case Event::Lost:
        lost_ += event.device;
        session_.EventsLost(lost_);
        break;
    }
  }

  std::int64_t frequency_;
  RaceEngine engine_;
  RaceSession session_;
  std::vector<DeviceKey> pressMice_;
  std::uint64_t lost_ = 0;
};

}  // namespace click_race::test_script
