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

// The whole ticks in `ms` at `frequency`, rounded down without overflow: a span longer than that
// many ticks is exactly a span with ticks × 1000 > ms × frequency.
std::int64_t WholeTicks(std::int64_t frequency, std::int64_t ms) {
  return frequency / 1000 * ms + frequency % 1000 * ms / 1000;
}

// How far back a release or a bounce looks for its press among the run's presses: far more than
// are pressed while a button is held, and a bound on the work each one does.
constexpr std::size_t kPressLookback = 256;

}  // namespace

RaceSession::RaceSession(std::int64_t frequency, bool rawInput, DeviceNamer deviceName)
    : frequency_(frequency),
      rawInput_(rawInput),
      listening_(rawInput),
      deviceName_(std::move(deviceName)),
      matcher_(frequency),
      upMatcher_(frequency),
      unmatched_(WholeTicks(frequency, kRawBeforeHookGraceMs)),
      statistics_(frequency) {
  ledger_.Clear(nextPress_);
}

void RaceSession::Press(Side side, std::int64_t stamp, bool injected) {
  const PressId press = nextPress_++;
  const int index = side == Side::Left ? 0 : 1;
  lastPress_[index] = press;
  const bool chatter = released_[index] && CompareTicksToMs(stamp - lastRelease_[index], frequency_, kChatterMs) < 0;
  presses_.push_back({stamp, 0, chatter, side, handsSwapped_, !listening_, kUnknownDevice});
  const std::optional<RawButtonDown> ranAhead = unmatched_.HookPress(side, stamp);
  if (!listening_) {
    if (chatter) bounces_.push_back(press);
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
  if (listening_) {
    releases_.push_back({side, stamp});
    SettleReleases(upMatcher_.OnHookPress({side, stamp, false, releases_.size()}));
    return GiveReleases();
  }
  const PressId press = lastPress_[index];
  if (press != 0 && presses_[press - 1].up == 0) presses_[press - 1].up = stamp;
}

void RaceSession::RawUp(const RawButtonUp& raw) {
  if (!listening_) return;
  bool& down = rawDown_[raw.device][SideIndex(raw.side)];
  if (!down) return;
  down = false;
  SettleReleases(upMatcher_.OnRawButtonDown({raw.side, raw.device, raw.readCounter}).settled);
  GiveReleases();
}

void RaceSession::SettleReleases(std::span<const PressAttribution> settled) {
  for (const PressAttribution& release : settled) {
    if (release.id < 1 || release.id > releases_.size()) continue;
    releases_[release.id - 1].settled = true;
    releases_[release.id - 1].device = release.device;
  }
}

void RaceSession::GiveReleases() {
  for (const Side side : {Side::Left, Side::Right}) {
    std::size_t& settled = pressesSettled_[SideIndex(side)];
    while (settled < presses_.size() && (presses_[settled].side != side || presses_[settled].settled)) ++settled;
    for (std::size_t& next = releasesGiven_[SideIndex(side)]; next < releases_.size(); ++next) {
      const ReleaseTimes& release = releases_[next];
      if (release.side != side) continue;
      // Which press a release ends depends on the devices of the presses before it.
      if (!release.settled || (settled < presses_.size() && presses_[settled].down <= release.stamp)) break;
      // A release of unknown device ends its side's latest press, as without raw input; one of a
      // known device ends that device's latest press, or else the side's latest if that press's
      // device is unknown (its raw button-down was lost).
      const PressId latest = LatestPress(side, release.stamp, std::nullopt);
      PressId owner = latest;
      if (release.device != kNoDeviceKey) {
        const DeviceIndex device = devices_.Find(release.device);
        const PressId own = device == kUnknownDevice ? 0 : LatestPress(side, release.stamp, device);
        if (own != 0 && presses_[own - 1].up == 0)
          owner = own;
        else if (latest == 0 || presses_[latest - 1].device != kUnknownDevice)
          owner = 0;
      }
      if (owner != 0 && presses_[owner - 1].up == 0) presses_[owner - 1].up = release.stamp;
    }
  }
}

PressId RaceSession::LatestPress(Side side, std::int64_t at, std::optional<DeviceIndex> device) const {
  const std::size_t oldest = presses_.size() > kPressLookback ? presses_.size() - kPressLookback : 0;
  for (std::size_t i = presses_.size(); i > oldest; --i) {
    const PressTimes& press = presses_[i - 1];
    if (press.side != side || press.down > at) continue;
    if (!device || (press.settled && press.device == *device)) return i;
  }
  return 0;
}

bool RaceSession::BouncedByDevice(PressId id) const {
  const PressTimes& press = presses_[id - 1];
  if (press.device == kUnknownDevice) return press.chatter;
  const std::size_t oldest = id - 1 > kPressLookback ? id - 1 - kPressLookback : 0;
  for (std::size_t i = id - 1; i > oldest; --i) {
    const PressTimes& before = presses_[i - 1];
    if (before.side != press.side || !before.settled || before.device != press.device) continue;
    if (before.up == 0) return press.chatter;  // its release is not known (yet)
    return CompareTicksToMs(press.down - before.up, frequency_, kChatterMs) < 0;
  }
  return false;  // the device's first press of this button in the run
}

std::int64_t RaceSession::ReleaseOf(PressId press) const {
  return press >= 1 && press <= presses_.size() ? presses_[press - 1].up : 0;
}

bool RaceSession::UpSettled(PressId press) const {
  if (press == 0 || ended_ || ReleaseOf(press) != 0) return true;
  if (!rawInput_) return press != lastPress_[0] && press != lastPress_[1];  // a later press of its side came
  // With raw input a later press of its side may be another mouse's while this one is still held.
  // A later press of its own device (any, for a press of unknown device) ends every release from
  // its stamp on before this one: once the releases before it are given, none is left for this one.
  const PressTimes& held = presses_[press - 1];
  if (!held.settled) return false;
  const std::size_t side = SideIndex(held.side);
  const std::size_t last = std::min(presses_.size(), static_cast<std::size_t>(press) + kPressLookback);
  for (std::size_t i = press; i < last; ++i) {
    const PressTimes& later = presses_[i];
    if (later.side != held.side) continue;
    if (held.device != kUnknownDevice && !(later.settled && later.device == held.device)) continue;
    const std::size_t next = releasesGiven_[side];
    return next == releases_.size() || releases_[next].stamp >= later.down;
  }
  return false;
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
  bool& down = rawDown_[raw.device][SideIndex(raw.side)];
  if (down) return;
  down = true;
  CountMissed(unmatched_.Confirm(raw.readCounter));
  const RawResult result = matcher_.OnRawButtonDown(raw);
  Settle(result.settled);
  if (result.outcome == RawOutcome::Missed) CountMissed(unmatched_.Unmatched(raw));
}

void RaceSession::GiveUpStale(std::int64_t now) {
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(now));
  Settle(matcher_.GiveUpStale(now));
  SettleReleases(upMatcher_.GiveUpStale(now));
  GiveReleases();
}

void RaceSession::Stop() {
  ended_ = true;
  if (!listening_) return;
  CountMissed(unmatched_.Confirm(std::numeric_limits<std::int64_t>::max()));
  // Releases first: settling the presses then gives them all, before any bounce is judged.
  SettleReleases(upMatcher_.SettleAll());
  Settle(matcher_.SettleAll());
  GiveReleases();
  listening_ = false;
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
    if (press.id < 1 || press.id > presses_.size()) continue;
    DeviceIndex device = kUnknownDevice;
    if (press.device != kNoDeviceKey) {
      device = devices_.Find(press.device);
      if (device == kUnknownDevice)
        device = devices_.Add(press.device, deviceName_ ? deviceName_(press.device) : std::wstring());
    }
    presses_[press.id - 1].settled = true;
    presses_[press.id - 1].device = device;
  }
  // The releases these presses held back end presses first: a bounce is judged by its device's.
  GiveReleases();
  for (const PressAttribution& press : settled) {
    if (press.id < 1 || press.id > presses_.size()) {
      ledger_.SettlePress(press.id, {kUnknownDevice, press.injected, false});
      continue;
    }
    PressTimes& times = presses_[press.id - 1];
    times.chatter = BouncedByDevice(press.id);
    if (times.chatter) bounces_.push_back(press.id);
    ledger_.SettlePress(press.id, {times.device, press.injected, times.chatter});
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
