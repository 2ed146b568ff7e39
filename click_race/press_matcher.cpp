#include "click_race/press_matcher.h"

#include <algorithm>
#include <cmath>

namespace click_race {
namespace {

std::int64_t MillisecondsToTicks(double ms, std::int64_t countsPerSecond) {
  if (!(ms > 0.0)) return 0;  // negative or NaN
  const double ticks = std::ceil(ms * static_cast<double>(countsPerSecond) / 1000.0);
  // 2^62 ticks is centuries at any counter frequency; it keeps the comparisons below exact.
  constexpr std::int64_t kCap = std::int64_t{1} << 62;
  return ticks >= static_cast<double>(kCap) ? kCap : static_cast<std::int64_t>(ticks);
}

// now - stamp > ticks, without overflow for any two counter values.
bool OlderThan(std::int64_t stamp, std::int64_t now, std::int64_t ticks) {
  if (now <= stamp) return false;
  return static_cast<std::uint64_t>(now) - static_cast<std::uint64_t>(stamp) > static_cast<std::uint64_t>(ticks);
}

}  // namespace

PressMatcher::PressMatcher(std::int64_t countsPerSecond, PressMatcherLimits limits) {
  countsPerSecond = std::max<std::int64_t>(countsPerSecond, 1);
  boundTicks_ = MillisecondsToTicks(limits.boundMs, countsPerSecond);
  lagTicks_ = MillisecondsToTicks(limits.lagMs, countsPerSecond);
  lateHorizonTicks_ = MillisecondsToTicks(limits.lateHorizonMs, countsPerSecond);
  const std::size_t capacity = std::max<std::size_t>(limits.pendingPerSide, 1);
  for (auto& queue : queues_) queue.slots.resize(capacity);
  for (auto& giveUps : giveUps_) giveUps.slots.resize(capacity);
  // The most one call settles: every pending press of both sides.
  settled_.reserve(2 * capacity);
}

void PressMatcher::Settle(Side side, AttributionOutcome outcome, DeviceKey device) {
  Ring<PendingPress>& queue = queues_[SideIndex(side)];
  const PendingPress press = queue.Front();
  queue.PopFront();
  settled_.push_back({press.id, side, press.injected, device, outcome});
  if (outcome == AttributionOutcome::Matched) {
    ++counts_.matched;
    return;
  }
  if (outcome == AttributionOutcome::Uncertain) {
    ++counts_.uncertain;  // its message came: no late one to wait for
    return;
  }
  ++counts_.gaveUp;
  if (outcome == AttributionOutcome::Overflowed) ++counts_.overflowed;
  Ring<std::int64_t>& giveUps = giveUps_[SideIndex(side)];
  if (giveUps.Full()) giveUps.PopFront();
  giveUps.PushBack(press.stamp);
}

void PressMatcher::GiveUpOldest(Side side, AttributionOutcome outcome) {
  Settle(side, queues_[SideIndex(side)].Front().claimed ? AttributionOutcome::Uncertain : outcome, kNoDeviceKey);
}

void PressMatcher::SettleClaims(Side side, bool confirmed) {
  Ring<PendingPress>& queue = queues_[SideIndex(side)];
  while (queue.size > 0 && queue.Front().claimed) {
    if (confirmed)
      Settle(side, AttributionOutcome::Matched, queue.Front().device);
    else
      Settle(side, AttributionOutcome::Uncertain, kNoDeviceKey);
  }
}

void PressMatcher::ExpireOlderThanBound(std::int64_t now) {
  // Oldest first across both sides, so that the settled list stays in press order.
  for (;;) {
    Ring<PendingPress>& left = queues_[0];
    Ring<PendingPress>& right = queues_[1];
    const bool leftStale = left.size > 0 && OlderThan(left.Front().stamp, now, boundTicks_);
    const bool rightStale = right.size > 0 && OlderThan(right.Front().stamp, now, boundTicks_);
    if (!leftStale && !rightStale) return;
    const bool takeLeft = leftStale && (!rightStale || left.Front().stamp <= right.Front().stamp);
    GiveUpOldest(takeLeft ? Side::Left : Side::Right, AttributionOutcome::GaveUp);
  }
}

void PressMatcher::ForgetGiveUpsBefore(Ring<std::int64_t>& giveUps, std::int64_t now) {
  while (giveUps.size > 0 && OlderThan(giveUps.Front(), now, lateHorizonTicks_)) giveUps.PopFront();
}

std::span<const PressAttribution> PressMatcher::OnHookPress(const HookPress& press) {
  settled_.clear();
  ExpireOlderThanBound(press.stamp);
  Ring<PendingPress>& queue = queues_[SideIndex(press.side)];
  if (queue.Full()) GiveUpOldest(press.side, AttributionOutcome::Overflowed);
  queue.PushBack({press.id, press.stamp, press.injected, false, kNoDeviceKey});
  return settled_;
}

RawResult PressMatcher::OnRawButtonDown(const RawButtonDown& raw) {
  settled_.clear();
  ExpireOlderThanBound(raw.readCounter);
  Ring<PendingPress>& queue = queues_[SideIndex(raw.side)];
  // The hook stamps a press before its raw message exists: a press stamped after the message was
  // read is a later one, and this message belongs to a press the hook did not see.
  // Messages come in press order: when a press within the lag of the read is pending, the older
  // ones lost their messages. With none within the lag the thread read late: order alone decides.
  std::size_t claimed = 0, slot = queue.head;
  for (; claimed < queue.size && queue.slots[slot].claimed; slot = queue.Next(slot)) ++claimed;
  const std::size_t unclaimed = queue.size - claimed;
  std::size_t lost = 0;
  while (lost < unclaimed && OlderThan(queue.slots[slot].stamp, raw.readCounter, lagTicks_)) {
    ++lost;
    slot = queue.Next(slot);
  }
  if (lost == unclaimed || queue.slots[slot].stamp > raw.readCounter) {
    lost = 0;
    slot = (queue.head + claimed) % queue.slots.size();
  }
  if (unclaimed > 0 && queue.slots[slot].stamp <= raw.readCounter) {
    // A message went missing among the claimed presses and those that lost theirs: whose it was
    // that the claims took is no longer known.
    if (lost > 0) SettleClaims(raw.side, false);
    for (std::size_t i = 0; i < lost; ++i) {
      ++counts_.skipped;
      Settle(raw.side, AttributionOutcome::GaveUp, kNoDeviceKey);
    }
    const std::size_t newer = queue.Next(slot);
    if (unclaimed - lost > 1 && queue.slots[newer].stamp <= raw.readCounter) {
      queue.slots[slot].claimed = true;
      queue.slots[slot].device = raw.device;
      return {RawOutcome::Matched, settled_};
    }
    SettleClaims(raw.side, true);
    Settle(raw.side, AttributionOutcome::Matched, raw.device);
    return {RawOutcome::Matched, settled_};
  }
  Ring<std::int64_t>& giveUps = giveUps_[SideIndex(raw.side)];
  ForgetGiveUpsBefore(giveUps, raw.readCounter);
  if (giveUps.size > 0 && giveUps.Front() <= raw.readCounter) {
    giveUps.PopFront();
    ++counts_.late;
    return {RawOutcome::Late, settled_};
  }
  ++counts_.missed;
  return {RawOutcome::Missed, settled_};
}

std::span<const PressAttribution> PressMatcher::GiveUpStale(std::int64_t now) {
  settled_.clear();
  ExpireOlderThanBound(now);
  return settled_;
}

std::span<const PressAttribution> PressMatcher::SettleAll() {
  settled_.clear();
  for (;;) {
    Ring<PendingPress>& left = queues_[0];
    Ring<PendingPress>& right = queues_[1];
    if (left.size == 0 && right.size == 0) break;
    const bool takeLeft = left.size > 0 && (right.size == 0 || left.Front().stamp <= right.Front().stamp);
    GiveUpOldest(takeLeft ? Side::Left : Side::Right, AttributionOutcome::RunEnded);
  }
  // The run is over: a raw message still to come meets no press, late or otherwise.
  for (auto& giveUps : giveUps_) giveUps.head = giveUps.size = 0;
  return settled_;
}

}  // namespace click_race
