/*
 * Routes each device's raw bytes through its own record splitter and report assembler, and
 * collects the finished button changes into a batch. EndBatch sorts that batch by stamp, hands it
 * to the stamping core, and expires windows older than the grace period. After dropped events, a
 * resync asks the caller for the device's buttons and adds newly counted losses to an atomic
 * total. While recording, Write appends every announcement, event, button state, device end and
 * clock tick as a recording line, in the order the calls happen.
 */
#include "evdev/event_intake.h"

#include <algorithm>

namespace evdev {

bool EventIntake::AddDevice(DeviceId device, const EvdevIdentity& identity) {
  if (devices_.contains(device)) return false;
  // operator[] default-constructs the device's splitter and assembler; a number already present,
  // gone or not, was refused above, so its state and identity are never replaced.
  devices_[device];
  identities_[device] = identity;
  Write(DeviceLine(device, identity));
  return true;
}

bool EventIntake::Read(DeviceId device, std::span<const std::uint8_t> bytes, const StateReader& readState) {
  const auto found = devices_.find(device);
  // A gone device stays in the map so its counts can still be reported, but its later bytes are
  // refused.
  if (found == devices_.end() || found->second.gone) return false;
  Device& state = found->second;
  for (const InputEvent& event : state.splitter.Feed(bytes)) {
    Write(EventLine(device, event));
    switch (state.assembler.Take(event)) {
      case ReportAssembler::Step::None:
        break;
      case ReportAssembler::Step::Report:
        for (const ButtonChange& change : state.assembler.Changes()) batch_.push_back({device, change});
        break;
      case ReportAssembler::Step::Resync: {
        const ReportCounts before = state.assembler.Counts();
        const std::optional<ButtonState> now = readState(device);
        // When the device's buttons cannot be read, the assembler's own left and right are passed
        // back, so Resync keeps them as they were.
        const ButtonState buttons = now.value_or(
            ButtonState{state.assembler.Down(click_race::Side::Left), state.assembler.Down(click_race::Side::Right)});
        Write(StateLine(device, buttons));
        state.assembler.Resync(buttons);
        const ReportCounts& after = state.assembler.Counts();
        // Only the growth during this Resync is added: lostPresses going 2 to 3 and lostReleases
        // staying 1 adds 1.
        lost_.fetch_add(after.lostPresses - before.lostPresses + after.lostReleases - before.lostReleases,
                        std::memory_order_release);
        break;
      }
    }
  }
  return true;
}

bool EventIntake::Gone(DeviceId device) {
  const auto found = devices_.find(device);
  if (found == devices_.end() || found->second.gone) return false;
  found->second.gone = true;
  Write(GoneLine(device));
  return true;
}

void EventIntake::Hand(const Change& change) {
  if (!running_) return;
  const ButtonChange& c = change.change;
  if (!c.down) {
    // The release's device too: each press ends at its own mouse's release.
    core_.Release({c.side, false, c.stamp});
    core_.RawUp({c.side, change.device, c.stamp});
    return;
  }
  click_race::PressOutcome outcome;
  core_.Press({c.side, false, c.stamp}, outcome);
  // The device is known with the press itself: its attribution follows at once, at the press's stamp.
  core_.Raw({c.side, change.device, c.stamp});
}

bool EventIntake::EndBatch(std::int64_t now) {
  Write(TimeLine(now));
  std::stable_sort(batch_.begin(), batch_.end(),
                   [](const Change& a, const Change& b) { return a.change.stamp < b.change.stamp; });
  for (const Change& change : batch_) Hand(change);
  batch_.clear();
  // Expiry runs up to now minus the grace: at now 1.100000 s, only windows ending by 1.075000 s
  // expire.
  if (running_) core_.ExpireDue(now - kExpiryGraceMicros);
  return core_.AnnouncementDue();
}

void EventIntake::ExpireAll() {
  while (const std::optional<std::int64_t> end = core_.NextExpiry()) core_.ExpireDue(*end);
}

void EventIntake::StartRun(bool record) {
  running_ = true;
  recording_ = record;
  record_.clear();
  if (record) {
    record_ = RecordingHeader();
    for (const auto& [device, identity] : identities_)
      if (!devices_[device].gone) record_ += DeviceLine(device, identity);
  }
  core_.StartRun(kStampsPerSecond);
}

std::string EventIntake::StopRun() {
  ExpireAll();
  running_ = false;
  recording_ = false;
  return std::move(record_);
}

int EventIntake::WaitMilliseconds(std::int64_t now) const {
  if (!running_ || !core_.NextExpiry()) return -1;
  const std::uint32_t ms = core_.WaitMilliseconds(now - kExpiryGraceMicros);
  return static_cast<int>(std::min<std::uint32_t>(ms, 60'000));
}

std::map<DeviceId, DeviceCounts> EventIntake::Counts() const {
  std::map<DeviceId, DeviceCounts> counts;
  for (const auto& [device, state] : devices_)
    counts[device] = {state.assembler.Counts(), state.splitter.Partial(), state.gone};
  return counts;
}

bool EventIntake::AllGone() const {
  return std::all_of(devices_.begin(), devices_.end(), [](const auto& entry) { return entry.second.gone; });
}

}  // namespace evdev
