#include "click_race/race_session.h"

#include <limits>
#include <utility>

#include "click_race/difference_text.h"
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
  lastPress_[side == Side::Left ? 0 : 1] = press;
  const std::optional<RawButtonDown> ranAhead = unmatched_.HookPress(side, stamp);
  if (!listening_) {
    ledger_.SettlePress(press, {kUnknownDevice, injected});
    Feed();
    return;
  }
  Settle(matcher_.OnHookPress({side, stamp, injected, press}));
  if (ranAhead) Settle(matcher_.OnRawButtonDown(*ranAhead).settled);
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
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(std::numeric_limits<std::int64_t>::max()));
  listening_ = false;
  Settle(matcher_.SettleAll());
}

void RaceSession::SwapHands() {
  handsSwapped_ = !handsSwapped_;
  suggestion_.reset();
}

std::vector<std::int32_t> RaceSession::TakeChangedRows() { return ledger_.TakeChanged(); }

std::optional<SwapSuggestion> RaceSession::TakeSuggestion() { return std::exchange(suggestion_, std::nullopt); }

void RaceSession::Settle(std::span<const PressAttribution> settled) {
  if (settled.empty()) return;
  for (const PressAttribution& press : settled) {
    PressOrigin origin{kUnknownDevice, press.injected};
    if (press.device != kNoDeviceKey) {
      origin.device = devices_.Find(press.device);
      if (origin.device == kUnknownDevice) {
        origin.device = devices_.Add(press.device, deviceName_ ? deviceName_(press.device) : std::wstring());
      }
    }
    ledger_.SettlePress(press.id, origin);
  }
  ledger_.SetDevicesSeen(devices_.Count());
  Feed();
}

bool RaceSession::Counts(const LedgerEntry& entry) const {
  if (!entry.complete || !entry.stroke.collided || entry.flags.sameDevice || entry.flags.injected) return false;
  return !byDevice_ || entry.mice.paired;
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

CsvStrokeRow RaceSession::SavedRow(const LedgerEntry& entry, const RowWords& words) const {
  const Stroke& stroke = entry.stroke;
  CsvStrokeRow row{};
  row.number = static_cast<std::uint32_t>(stroke.number);
  if (words.verdict) row.verdict = words.verdict(stroke.judgement.verdict);
  if (stroke.collided) row.marginShown = FormatDifference(stroke.judgement.difference, words.decimalSeparator) + L" ms";
  row.leftStamp = stroke.leftCounter;
  row.rightStamp = stroke.rightCounter;
  row.frequency = stroke.frequency;
  row.leftDevice = DeviceText(entry.origins.left.device);
  row.rightDevice = DeviceText(entry.origins.right.device);
  if (words.flags) row.flags = words.flags(entry.flags);
  if (!byDevice_ || entry.mice.paired) row.sides = Swapped(entry) ? L"A=right" : L"A=left";
  return row;
}

}  // namespace click_race
