// Where every device's bytes go, live or replayed, on the reader's thread: each device's records
// through its own report assembler, the button changes of one wake's reads put in stamp order and
// handed to the stamping core (a press with its device, so attribution is exact), windows ended
// on the clock expired, and, while recording, every item written down as the recording's lines.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "capture/stamping_core.h"
#include "evdev/evdev_identity.h"
#include "evdev/evdev_reports.h"
#include "evdev/event_recording.h"

namespace evdev {

// The kernel stamps in microseconds: the race's counter runs at this rate.
inline constexpr std::int64_t kStampsPerSecond = 1'000'000;
// A window is expired on the clock only this long after its end: an event stamped before the end
// may still be on its way through the kernel's buffer and the read. Its stroke is the same either
// way (a press expires what its own stamp has passed); only a failed stroke's row comes later.
inline constexpr std::int64_t kExpiryGraceMicros = 25'000;

struct DeviceCounts {
  ReportCounts reports;
  std::uint64_t partialBytes = 0;  // a record cut off when the device ended
  bool gone = false;
};

class EventIntake {
 public:
  // Reads the buttons of a device that dropped events; nothing when it cannot (it stays as it was).
  using StateReader = std::function<std::optional<ButtonState>(DeviceId)>;

  explicit EventIntake(capture::StampingCore& core) : core_(core) {}

  // A device whose events follow. False when the number is taken already (announced twice):
  // its earlier identity stays.
  bool AddDevice(DeviceId device, const EvdevIdentity& identity);
  // Bytes read from a device (any cut: a record may straddle two reads). False for a device not
  // added or gone. A drop's resync asks `readState` at once, in the order of the records.
  bool Read(DeviceId device, std::span<const std::uint8_t> bytes, const StateReader& readState);
  // False for a device not announced, or gone already.
  bool Gone(DeviceId device);
  // The end of one wake's reads, `now` on the stamps' clock: the changes read go to the core in
  // stamp order (a stable sort: one device's stay in their order), then windows that ended more
  // than kExpiryGraceMicros before `now` expire. Returns whether the core has events to announce.
  bool EndBatch(std::int64_t now);
  // Every window still open expires (the input ended).
  void ExpireAll();

  // The race: presses and releases reach the core only between these two.
  void StartRun(bool record);
  // Returns the run's recording (empty when not recording).
  std::string StopRun();
  bool Running() const { return running_; }

  // How long the reader may wait at `now` before a window is due (ms, rounded up); -1 for ever.
  int WaitMilliseconds(std::int64_t now) const;

  const std::map<DeviceId, EvdevIdentity>& Identities() const { return identities_; }
  std::map<DeviceId, DeviceCounts> Counts() const;
  // Button changes known lost (found on a resync) over every device: read from any thread.
  std::uint64_t LostChanges() const { return lost_.load(std::memory_order_acquire); }
  bool AllGone() const;

 private:
  struct Device {
    RecordSplitter splitter;
    ReportAssembler assembler;
    bool gone = false;
  };
  struct Change {
    DeviceId device;
    ButtonChange change;
  };
  void Write(const std::string& line) {
    if (recording_) record_ += line;
  }
  void Hand(const Change& change);

  capture::StampingCore& core_;
  std::map<DeviceId, Device> devices_;
  std::map<DeviceId, EvdevIdentity> identities_;
  std::vector<Change> batch_;
  bool running_ = false;
  bool recording_ = false;
  std::string record_;
  std::atomic<std::uint64_t> lost_{0};
};

}  // namespace evdev
