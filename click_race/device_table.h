// The devices a run has seen, each with a small index in order of first appearance.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "click_race/device_identity.h"
#include "click_race/press_matcher.h"

namespace click_race {

using DeviceIndex = int;
inline constexpr DeviceIndex kUnknownDevice = -1;

struct DeviceRecord {
  std::wstring name;  // normalised (NormalizeDeviceName); empty when the name could not be read
  DeviceIds ids;
};

class DeviceTable {
 public:
  // More devices than a race needs; presses of further devices count as unknown.
  static constexpr std::size_t kMaxDevices = 8;
  // Handles per table: a device that comes back (plugged again) gets a new handle but keeps its index.
  static constexpr std::size_t kMaxKeys = 16;

  DeviceTable();

  // The index of a handle already known, or kUnknownDevice.
  DeviceIndex Find(DeviceKey key) const;
  // The index for `key`, adding the device on its first press. A new handle whose non-empty name
  // matches a known device's name joins that device. kUnknownDevice for kNoDeviceKey or when the
  // table is full (counted in Refused()).
  DeviceIndex Add(DeviceKey key, std::wstring_view deviceName);

  std::size_t Count() const { return devices_.size(); }  // distinct devices seen
  // kUnknownDevice (or any index not given out) reads as a device with no name and invalid ids.
  const DeviceRecord& Device(DeviceIndex index) const;
  std::size_t Refused() const { return refused_; }  // refused additions: one per press of a device beyond the cap
  void Clear();

 private:
  struct KeyEntry {
    DeviceKey key;
    DeviceIndex index;
  };
  std::vector<KeyEntry> keys_;
  std::vector<DeviceRecord> devices_;
  std::size_t refused_ = 0;
};

}  // namespace click_race
