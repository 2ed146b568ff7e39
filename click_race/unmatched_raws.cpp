/*
 * Holds at most one raw button-down per side. It waits until a hook press of that side claims it
 * within the grace, a newer raw replaces it, or its grace runs out. hookPresses_ counts hook
 * presses of both sides, so Judge can tell a missed press from one that is merely unmatched.
 */
#include "click_race/unmatched_raws.h"

namespace click_race {

std::optional<RawButtonDown> UnmatchedRaws::HookPress(Side side, std::int64_t stamp) {
  ++hookPresses_;
  Waiting& waiting = waiting_[SideIndex(side)];
  // A raw read after the stamp, or more than the grace before it, stays waiting.
  if (!waiting.present || stamp < waiting.raw.readCounter || stamp - waiting.raw.readCounter > graceTicks_) {
    return std::nullopt;
  }
  waiting.present = false;
  RawButtonDown raw = waiting.raw;
  raw.readCounter = stamp;
  return raw;
}

std::uint32_t UnmatchedRaws::Unmatched(const RawButtonDown& raw) {
  Waiting& waiting = waiting_[SideIndex(raw.side)];
  const std::uint32_t missed = waiting.present ? Judge(waiting) : 0;
  waiting = {true, raw, hookPresses_};
  return missed;
}

std::uint32_t UnmatchedRaws::Confirm(std::int64_t now) {
  std::uint32_t missed = 0;
  for (Waiting& waiting : waiting_) {
    if (waiting.present && now > waiting.raw.readCounter && now - waiting.raw.readCounter > graceTicks_)
      missed += Judge(waiting);
  }
  return missed;
}

std::uint32_t UnmatchedRaws::Judge(Waiting& waiting) {
  waiting.present = false;
  return hookPresses_ == waiting.hookPressesBefore ? 1 : 0;
}

}  // namespace click_race
