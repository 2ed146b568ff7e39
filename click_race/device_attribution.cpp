/*
 * Labels each hook press with the mouse that made it. Presses and raw button-downs go to a
 * PressMatcher. Each attribution it settles is mapped to a DeviceTable index, written into the
 * StrokeLedger, and reported through the Events callbacks. Raw downs that match no press pass
 * through UnmatchedRaws, which can hold one back for a later hook press and later confirms it as
 * missed. Start resets every per-run member except nextPress_, so press ids keep rising across
 * runs. Stop flushes what is pending, and a periodic timer gives up on presses whose raw input
 * never arrives.
 */
#include "click_race/device_attribution.h"

#include <limits>
#include <string>

#include "win32/performance_counter.h"

namespace click_race {

namespace {

constexpr UINT kStaleCheckMs = 100;
// How long a raw button-down may come before its own hook call (seen under Wine with a busy
// machine: the two are delivered independently).
constexpr std::int64_t kRawBeforeHookGraceMs = 50;

// The device-interface path of a raw-input device; empty when it cannot be read (the device went
// away) or is longer than any real path.
std::wstring DeviceName(DeviceKey key) {
  // DeviceKey carries the raw-input device handle as an integer; it goes back through uintptr_t.
  HANDLE device = reinterpret_cast<HANDLE>(static_cast<std::uintptr_t>(key));
  UINT characters = 0;  // the size is in characters, not bytes
  // A first call with no buffer only reports the needed size and returns 0 on success. Names over
  // kMaxDeviceNameLength plus the terminator are refused before any allocation.
  if (GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, nullptr, &characters) != 0 || characters == 0 ||
      characters > kMaxDeviceNameLength + 1) {
    return {};
  }
  std::wstring name(characters, L'\0');
  UINT capacity = characters;
  const UINT copied = GetRawInputDeviceInfoW(device, RIDI_DEVICENAME, name.data(), &capacity);
  // (UINT)-1 reports a failure such as a buffer that became too small; otherwise the count of
  // characters written, including the terminator.
  if (copied == static_cast<UINT>(-1) || copied == 0) return {};
  name.resize(std::min<std::size_t>(copied, name.size()));
  while (!name.empty() && name.back() == L'\0') name.pop_back();
  return name;
}

}  // namespace

DeviceAttribution::DeviceAttribution(Events events) : events_(std::move(events)), staleTimer_(kStaleCheckMs) {
  // The callback captures this; the destructor's Stop disables the timer before members go away.
  staleTimer_.OnTimer = [this] { GiveUpStale(); };
}

DeviceAttribution::~DeviceAttribution() { Stop(); }

void DeviceAttribution::Start(std::int64_t frequency, bool rawInput) {
  // Stopping first flushes a run still in progress into the old ledger before it is cleared.
  Stop();
  matcher_ = PressMatcher(frequency);
  devices_.Clear();
  ledger_.Clear(nextPress_);
  lastPress_[0] = lastPress_[1] = 0;
  // The grace converted to ticks, truncating any sub-millisecond part: at 3,579,545 Hz it is 3,579
  // × 50 = 178,950 ticks.
  unmatched_ = UnmatchedRaws(frequency / 1000 * kRawBeforeHookGraceMs);
  missedPresses_ = 0;
  listening_ = rawInput;
  staleTimer_.SetEnabled(listening_);
}

void DeviceAttribution::Stop() {
  staleTimer_.SetEnabled(false);
  if (!listening_) return;
  // Confirming at the largest stamp counts every raw still held as missed, since no hook press can
  // follow.
  CountMissed(unmatched_.Confirm(std::numeric_limits<std::int64_t>::max()));
  listening_ = false;
  Settle(matcher_.SettleAll());
}

void DeviceAttribution::Press(Side side, std::int64_t stamp, bool injected) {
  const PressId press = nextPress_++;
  lastPress_[SideIndex(side)] = press;
  // Runs even when not listening, so UnmatchedRaws sees every hook press.
  const std::optional<RawButtonDown> ranAhead = unmatched_.HookPress(side, stamp);
  if (!listening_) {
    ledger_.SettlePress(press, {kUnknownDevice, injected});
    return;
  }
  // The hook press goes in before the raw down that ran ahead of it, so the matcher receives both
  // in their pairing order.
  Settle(matcher_.OnHookPress({side, stamp, injected, press}));
  if (ranAhead) Settle(matcher_.OnRawButtonDown(*ranAhead).settled);
}

void DeviceAttribution::StrokeRecorded(const Stroke& stroke) {
  PressId left = lastPress_[SideIndex(Side::Left)], right = lastPress_[SideIndex(Side::Right)];
  // A failed stroke has one press; the other side's stamp is older than the stroke.
  if (!stroke.collided) (stroke.opener == Side::Left ? right : left) = 0;
  ledger_.AddStroke(stroke, left, right);
  ReportChanges();
}

void DeviceAttribution::RawDown(const RawButtonDown& raw) {
  if (!listening_) return;
  // Held raws older than this read are confirmed first, so each one is judged before the next raw
  // is matched.
  CountMissed(unmatched_.Confirm(raw.readCounter));
  const RawResult result = matcher_.OnRawButtonDown(raw);
  Settle(result.settled);
  // Handing it on lets a hook press that arrives within the grace still claim it.
  if (result.outcome == RawOutcome::Missed) CountMissed(unmatched_.Unmatched(raw));
}

void DeviceAttribution::CountMissed(std::uint32_t missed) {
  if (missed == 0) return;
  missedPresses_ += missed;
  // One event per call, however many presses it counts.
  if (events_.pressMissed) events_.pressMissed();
}

void DeviceAttribution::Settle(std::span<const PressAttribution> settled) {
  if (settled.empty()) return;
  for (const PressAttribution& press : settled) {
    PressOrigin origin{kUnknownDevice, press.injected};
    if (press.device != kNoDeviceKey) {
      origin.device = devices_.Find(press.device);
      // The device name is read only for a handle the table does not know yet.
      if (origin.device == kUnknownDevice) origin.device = devices_.Add(press.device, DeviceName(press.device));
    }
    ledger_.SettlePress(press.id, origin);
  }
  ledger_.SetDevicesSeen(devices_.Count());
  ReportChanges();
}

void DeviceAttribution::ReportChanges() {
  std::vector<std::int32_t> changed = ledger_.TakeChanged();
  if (!changed.empty() && events_.strokesChanged) events_.strokesChanged(changed);
}

void DeviceAttribution::GiveUpStale() {
  // Both steps use the same counter reading, so missed raws and stale presses are judged at the
  // same moment.
  const std::int64_t now = win32::CounterNow();
  CountMissed(unmatched_.Confirm(now));
  Settle(matcher_.GiveUpStale(now));
}

}  // namespace click_race
