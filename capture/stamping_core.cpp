#include "capture/stamping_core.h"

#include <algorithm>

namespace capture {

namespace {

// A window's length in counter ticks, rounded up: it is never shorter than its milliseconds.
std::int64_t WindowTicks(std::int64_t frequency) { return (frequency * click_race::kCoincidenceWindowMs + 999) / 1000; }

}  // namespace

bool StampingCore::StartRun(std::int64_t frequency) {
  engine_.StartRun(frequency);
  Hand(RunStarted{frequency});
  return true;
}

bool StampingCore::Press(const ButtonDown& press, click_race::PressOutcome& outcome) {
  ExpireDue(press.stamp);
  Hand(press);
  outcome = engine_.Press(press.side, press.stamp);
  if (outcome.openedWindow) ends_[click_race::SideIndex(press.side)] = press.stamp + WindowTicks(engine_.Frequency());
  if (outcome.closedOtherWindow) ends_[click_race::SideIndex(click_race::Other(press.side))].reset();
  if (outcome.stroke) Hand(*outcome.stroke);
  return true;
}

bool StampingCore::Release(const ButtonUp& release) {
  Hand(release);
  return true;
}

bool StampingCore::Expire(click_race::Side side) {
  ends_[click_race::SideIndex(side)].reset();
  const std::optional<click_race::Stroke> stroke = engine_.Expire(side);
  if (!stroke) return false;
  Hand(*stroke);
  return true;
}

bool StampingCore::ExpireDue(std::int64_t now) {
  bool handed = false;
  for (std::optional<std::int64_t> end = NextExpiry(); end && *end <= now; end = NextExpiry()) {
    const click_race::Side side =
        ends_[click_race::SideIndex(click_race::Side::Left)] == end ? click_race::Side::Left : click_race::Side::Right;
    handed |= Expire(side);
  }
  return handed;
}

bool StampingCore::Raw(const click_race::RawButtonDown& raw) {
  Hand(raw);
  return true;
}

bool StampingCore::RawUp(const click_race::RawButtonUp& raw) {
  Hand(raw);
  return true;
}

std::optional<std::int64_t> StampingCore::NextExpiry() const {
  const auto& [left, right] = ends_;
  if (left && right) return std::min(*left, *right);
  return left ? left : right;
}

std::uint32_t StampingCore::WaitMilliseconds(std::int64_t now) const {
  const std::optional<std::int64_t> end = NextExpiry();
  if (!end) return kWaitForever;
  const std::int64_t frequency = engine_.Frequency();
  if (*end <= now || frequency <= 0) return 0;
  const std::int64_t ticks = *end - now;
  // Whole seconds apart from the rest, so that nothing overflows for any counter frequency.
  const std::int64_t ms = ticks / frequency * 1000 + ((ticks % frequency) * 1000 + frequency - 1) / frequency;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ms, kWaitForever - 1));
}

bool StampingCore::AnnouncementDue() {
  if (!unannounced_ || engine_.OpenWindow()) return false;
  unannounced_ = false;
  return ring_.WakeNeeded();
}

void StampingCore::AnnouncementFailed() {
  ring_.WakeFailed();
  unannounced_ = true;
}

void StampingCore::Hand(const StampedEvent& event) {
  ring_.Push(event);
  unannounced_ = true;
}

}  // namespace capture
