/*
 * Pushes each stamping-thread event into the handover ring. For presses and expiries, the race
 * engine judges first, and any stroke it yields is pushed straight after, so the drained stream
 * keeps the order in which things happened.
 */
#include "click_race/stamping_core.h"

namespace click_race {

bool StampingCore::StartRun(std::int64_t frequency) {
  engine_.StartRun(frequency);
  ring_.Push(RunStarted{frequency});
  return true;
}

bool StampingCore::Press(const ButtonDown& press, PressOutcome& outcome) {
  // Pushed before the engine judges it, so the press precedes any stroke it closes.
  ring_.Push(press);
  outcome = engine_.Press(press.side, press.stamp);
  if (outcome.stroke) ring_.Push(*outcome.stroke);
  return true;
}

bool StampingCore::Release(const ButtonUp& release) {
  ring_.Push(release);
  return true;
}

bool StampingCore::Expire(Side side) {
  const std::optional<Stroke> stroke = engine_.Expire(side);
  if (!stroke) return false;
  ring_.Push(*stroke);
  return true;
}

bool StampingCore::Raw(const RawButtonDown& raw) {
  ring_.Push(raw);
  return true;
}

}  // namespace click_race
