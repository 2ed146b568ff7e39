/*
 * Keeps the run's strokes and matches each one with the devices of its two presses once both have
 * settled. AddStroke and SettlePress may come in either order, and each calls CompleteInOrder.
 * That walk starts at the first incomplete stroke and stops at the first one still waiting, so
 * strokes complete and reach MouseNaming in stroke order. Completed stroke numbers gather in
 * changed_ until TakeChanged hands them out.
 */
#include "click_race/stroke_ledger.h"

#include <algorithm>

namespace click_race {

void StrokeLedger::Clear(PressId firstPress) {
  firstPress_ = firstPress;
  entries_.clear();
  firstIncomplete_ = 0;
  settled_ = {};
  newestSettled_ = 0;
  devicesSeen_ = 0;
  naming_.Clear();
  changed_.clear();
}

void StrokeLedger::AddStroke(const Stroke& stroke, PressId leftPress, PressId rightPress) {
  LedgerEntry entry;
  entry.stroke = stroke;
  entry.leftPress = leftPress;
  entry.rightPress = rightPress;
  entries_.push_back(entry);
  CompleteInOrder();
}

void StrokeLedger::SettlePress(PressId press, PressOrigin origin) {
  // Presses of an earlier run are never stored; Origin reports them as unknown anyway.
  if (press < firstPress_) return;
  // A slot is reused every 256 presses: press 267 overwrites press 11.
  settled_[press % kSettledSlots] = {press, origin};
  newestSettled_ = std::max(newestSettled_, press);
  CompleteInOrder();
}

void StrokeLedger::SetDevicesSeen(std::size_t devices) {
  const bool reachesForce = !AttributionInForce(devicesSeen_) && AttributionInForce(devices);
  devicesSeen_ = devices;
  if (!reachesForce) return;
  // Only completed strokes are flagged again here; the rest take the new count when they complete.
  // Mice are not classified again.
  for (std::size_t i = 0; i < firstIncomplete_; ++i) {
    LedgerEntry& entry = entries_[i];
    const StrokeFlags flags = FlagsOf(entry);
    if (flags == entry.flags) continue;
    entry.flags = flags;
    changed_.push_back(entry.stroke.number);
  }
}

std::vector<std::int32_t> StrokeLedger::TakeChanged() {
  std::vector<std::int32_t> changed;
  changed.swap(changed_);
  return changed;
}

StrokeFlags StrokeLedger::FlagsOf(const LedgerEntry& entry) const {
  StrokeFlags flags = FlagStroke(entry.origins, devicesSeen_);
  const bool collided = entry.stroke.collided;
  // A collided stroke's presses are both of this run unless one came before it started: its
  // stamp then belongs to no run, and the margin is meaningless.
  flags.beforeRun = collided && (entry.leftPress == 0 || entry.rightPress == 0);
  // Once two devices are seen, a collided stroke that has no other device flag and is not paired A
  // against B involves an unknown or a third device.
  flags.otherDevice =
      collided && AttributionInForce(devicesSeen_) && !flags.sameDevice && !flags.injected && !entry.mice.paired;
  return flags;
}

bool StrokeLedger::Origin(PressId press, PressOrigin& origin) const {
  if (press == 0 || press < firstPress_) {
    origin = {};
    return true;
  }
  const SettledPress& slot = settled_[press % kSettledSlots];
  if (slot.press == press) {
    origin = slot.origin;
    return true;
  }
  // Its slot went to a later press, or presses far newer have settled: it will not come now.
  if (slot.press > press || newestSettled_ >= press + kSettledSlots) {
    origin = {};
    return true;
  }
  return false;
}

void StrokeLedger::CompleteInOrder() {
  while (firstIncomplete_ < entries_.size()) {
    LedgerEntry& entry = entries_[firstIncomplete_];
    StrokeOrigins origins;
    // An unsettled press stops the walk and holds back every later stroke as well.
    if (!Origin(entry.leftPress, origins.left) || !Origin(entry.rightPress, origins.right)) return;
    entry.origins = origins;
    entry.mice = naming_.Classify(origins, entry.stroke.judgement.verdict);
    entry.flags = FlagsOf(entry);
    entry.complete = true;
    ++firstIncomplete_;
    changed_.push_back(entry.stroke.number);
  }
}

}  // namespace click_race
