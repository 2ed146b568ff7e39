#include "click_race/race_session.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "click_race/counter_span.h"
#include "click_race/stroke_devices.h"

namespace click_race {

namespace {

// How long a raw button-down may come before its own hook call (seen under Wine with a busy
// machine: the two are delivered independently).
constexpr std::int64_t kRawBeforeHookGraceMs = 50;

}  // namespace

RaceSession::RaceSession(std::int64_t frequency, bool rawInput, DeviceNamer deviceName)
    : frequency_(frequency),
      listening_(rawInput),
      deviceName_(std::move(deviceName)),
      matcher_(frequency),
      unmatched_(frequency / 1000 * kRawBeforeHookGraceMs),
      statistics_(frequency) {
  ledger_.Clear(nextPress_);
}

void RaceSession::Press(Side side, std::int64_t stamp, bool injected) {
  const PressId press = nextPress_++;
  const int index = side == Side::Left ? 0 : 1;
  lastPress_[index] = press;
  const bool chatter = released_[index] && CompareTicksToMs(stamp - lastRelease_[index], frequency_, kChatterMs) < 0;
  presses_.push_back({stamp, 0, chatter, side, handsSwapped_, !listening_, kUnknownDevice});
  if (chatter) bounces_.push_back(press);
  const std::optional<RawButtonDown> ranAhead = unmatched_.HookPress(side, stamp);
  if (!listening_) {
    ledger_.SettlePress(press, {kUnknownDevice, injected, chatter});
    Feed();
    return;
  }
  Settle(matcher_.OnHookPress({side, stamp, injected, press}));
  if (ranAhead) Settle(matcher_.OnRawButtonDown(*ranAhead).settled);
}

void RaceSession::Release(Side side, std::int64_t stamp) {
  const int index = side == Side::Left ? 0 : 1;
  released_[index] = true;
  lastRelease_[index] = stamp;
  const PressId press = lastPress_[index];
  if (press != 0 && presses_[press - 1].up == 0) presses_[press - 1].up = stamp;
}

std::int64_t RaceSession::ReleaseOf(PressId press) const {
  return press >= 1 && press <= presses_.size() ? presses_[press - 1].up : 0;
}

bool RaceSession::UpSettled(PressId press) const {
  if (press == 0 || ended_ || ReleaseOf(press) != 0) return true;
  return press != lastPress_[0] && press != lastPress_[1];  // a later press of its side came
}

bool RaceSession::RowFinal(const LedgerEntry& entry) const {
  return entry.complete && UpSettled(entry.leftPress) && UpSettled(entry.rightPress);
}

std::size_t RaceSession::PendingRows() const {
  std::size_t pending = 0;
  for (const LedgerEntry& entry : ledger_.Entries()) pending += entry.complete ? 0 : 1;
  return pending;
}

void RaceSession::AddStroke(const Stroke& stroke) {
  PressId left = lastPress_[0], right = lastPress_[1];
  // A failed stroke has one press; the other side's stamp is older than the stroke.
  if (!stroke.collided) (stroke.opener == Side::Left ? right : left) = 0;
  const std::size_t index = static_cast<std::size_t>(stroke.number) - 1;
  if (stroke.number >= 1) {
    if (index >= swappedByKey_.size()) swappedByKey_.resize(index + 1);
    swappedByKey_[index] = handsSwapped_;
  }
  ledger_.AddStroke(stroke, left, right);
  Feed();
}

void RaceSession::RawDown(const RawButtonDown& raw) {
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(raw.readCounter));
  const RawResult result = matcher_.OnRawButtonDown(raw);
  Settle(result.settled);
  if (result.outcome == RawOutcome::Missed) CountMissed(unmatched_.Unmatched(raw));
}

void RaceSession::GiveUpStale(std::int64_t now) {
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(now));
  Settle(matcher_.GiveUpStale(now));
}

void RaceSession::Stop() {
  ended_ = true;
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(std::numeric_limits<std::int64_t>::max()));
  listening_ = false;
  Settle(matcher_.SettleAll());
}

void RaceSession::SwapHands() {
  handsSwapped_ = !handsSwapped_;
  suggestion_.reset();
}

void RaceSession::EventsLost(std::uint64_t total) {
  if (total <= eventsLost_) return;
  const auto after = static_cast<std::int32_t>(ledger_.Entries().size());
  lostAfter_[after] += total - eventsLost_;
  eventsLost_ = total;
  if (after > 0) lossRows_.push_back(after);
}

std::vector<std::int32_t> RaceSession::TakeChangedRows() {
  std::vector<std::int32_t> changed = ledger_.TakeChanged();
  if (regrouped_ == 0 && lossRows_.empty()) return changed;
  // Read by device now, every earlier row may show other sides, another faster mouse or another
  // reason not to count, though its flags stayed. A row a loss came after says so now.
  for (std::size_t i = 0; i < regrouped_; ++i) changed.push_back(ledger_.Entries()[i].stroke.number);
  changed.insert(changed.end(), lossRows_.begin(), lossRows_.end());
  regrouped_ = 0;
  lossRows_.clear();
  std::sort(changed.begin(), changed.end());
  changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
  return changed;
}

std::optional<SwapSuggestion> RaceSession::TakeSuggestion() { return std::exchange(suggestion_, std::nullopt); }

void RaceSession::Settle(std::span<const PressAttribution> settled) {
  if (settled.empty()) return;
  for (const PressAttribution& press : settled) {
    PressOrigin origin{kUnknownDevice, press.injected,
                       press.id >= 1 && press.id <= presses_.size() && presses_[press.id - 1].chatter};
    if (press.device != kNoDeviceKey) {
      origin.device = devices_.Find(press.device);
      if (origin.device == kUnknownDevice) {
        origin.device = devices_.Add(press.device, deviceName_ ? deviceName_(press.device) : std::wstring());
      }
    }
    ledger_.SettlePress(press.id, origin);
    if (press.id >= 1 && press.id <= presses_.size()) {
      presses_[press.id - 1].settled = true;
      presses_[press.id - 1].device = origin.device;
    }
  }
  ledger_.SetDevicesSeen(devices_.Count());
  Feed();
}

Counted RaceSession::CountedOf(const LedgerEntry& entry) const {
  if (!entry.complete) return Counted::Pending;
  if (entry.stroke.collided && !entry.flags.Any() && (!byDevice_ || entry.mice.paired)) return Counted::Yes;
  if (entry.flags.chatter) return Counted::Chatter;
  if (!entry.stroke.collided) return Counted::Failed;
  if (entry.flags.beforeRun) return Counted::BeforeRun;
  if (entry.flags.injected) return Counted::Injected;
  if (entry.flags.sameDevice) return Counted::SameMouse;
  return Counted::OtherDevice;
}

ChatterCounts RaceSession::Chatter() const {
  ChatterCounts counts;
  const MouseNaming& naming = ledger_.Naming();
  for (const PressId bounce : bounces_) {
    const PressTimes& press = presses_[bounce - 1];
    if (!press.settled) continue;
    bool isA;
    if (byDevice_) {
      if (press.device == kUnknownDevice || (press.device != naming.A() && press.device != naming.B())) continue;
      isA = press.device == naming.A();
    } else {
      isA = (press.side == Side::Left) != press.swappedByKey;
    }
    ++(isA ? counts.a : counts.b);
  }
  return counts;
}

bool RaceSession::Swapped(const LedgerEntry& entry) const {
  if (byDevice_) return entry.mice.swapped;
  const std::size_t index = static_cast<std::size_t>(entry.stroke.number) - 1;
  return index < swappedByKey_.size() && swappedByKey_[index];
}

// Completed strokes go to the statistics in order. Once two mice are known, A and B are devices,
// not sides: the run is counted again that way from its first stroke.
void RaceSession::Feed() {
  const auto& entries = ledger_.Entries();
  if (!byDevice_ && AttributionInForce(ledger_.DevicesSeen())) {
    byDevice_ = true;
    regrouped_ = statisticsFed_;
    statistics_ = SessionStatistics(frequency_);
    statisticsFed_ = 0;
    countedSinceSwap_ = 0;
  }
  for (; statisticsFed_ < entries.size() && entries[statisticsFed_].complete; ++statisticsFed_) {
    const LedgerEntry& entry = entries[statisticsFed_];
    if (!Counts(entry)) continue;
    const bool swapped = Swapped(entry);
    statistics_.AddStamps(entry.stroke.leftCounter, entry.stroke.rightCounter, swapped);
    if (swapped != lastCountedSwapped_) countedSinceSwap_ = 0;
    lastCountedSwapped_ = swapped;
    if (++countedSinceSwap_ % kStrokesPerArrangement == 0) suggestion_ = SwapSuggestion{swapped, !byDevice_};
  }
}

std::wstring RaceSession::DeviceText(DeviceIndex device) const {
  return device == kUnknownDevice ? std::wstring() : DeviceIdsText(devices_.Device(device).ids);
}

StrokeRow RaceSession::Row(const LedgerEntry& entry) const {
  const Stroke& stroke = entry.stroke;
  StrokeRow row;
  row.number = static_cast<std::uint32_t>(stroke.number);
  row.collided = stroke.collided;
  row.judgement = stroke.judgement;
  row.leftStamp = stroke.leftCounter;
  row.rightStamp = stroke.rightCounter;
  row.frequency = stroke.frequency;
  row.leftDevice = DeviceText(entry.origins.left.device);
  row.rightDevice = DeviceText(entry.origins.right.device);
  row.flags = entry.flags;
  row.leftUp = ReleaseOf(entry.leftPress);
  row.rightUp = ReleaseOf(entry.rightPress);
  row.counted = CountedOf(entry);
  const auto lost = [this](std::int32_t after) {
    const auto found = lostAfter_.find(after);
    return found == lostAfter_.end() ? 0 : found->second;
  };
  if (stroke.number == 1) row.lostBefore = lost(0);
  row.lostAfter = lost(stroke.number);
  if (!entry.complete) return row;
  if (!byDevice_ || entry.mice.paired) {
    const bool swapped = Swapped(entry);
    row.aRight = swapped;
    if (stroke.collided) {
      const std::int64_t leftAhead = stroke.rightCounter - stroke.leftCounter;
      if (leftAhead != 0) row.faster = (leftAhead > 0) != swapped ? FasterMouse::A : FasterMouse::B;
    }
  }
  return row;
}

}  // namespace click_race
