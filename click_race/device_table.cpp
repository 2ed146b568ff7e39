/*
 * Maps raw-input handles to small device indexes through two vectors. keys_ pairs each handle with
 * an index. devices_ holds one record per distinct device, and a new handle joins an existing
 * record when its non-empty normalized name matches. Lookups are linear scans, bounded by kMaxKeys
 * and kMaxDevices. Both caps are counted in refused_.
 */
#include "click_race/device_table.h"

namespace click_race {

DeviceTable::DeviceTable() {
  // Reserving the caps means push_back never reallocates, so references returned by Device stay
  // valid until Clear.
  keys_.reserve(kMaxKeys);
  devices_.reserve(kMaxDevices);
}

DeviceIndex DeviceTable::Find(DeviceKey key) const {
  if (key == kNoDeviceKey) return kUnknownDevice;
  for (const KeyEntry& entry : keys_)
    if (entry.key == key) return entry.index;
  return kUnknownDevice;
}

DeviceIndex DeviceTable::Add(DeviceKey key, std::wstring_view deviceName) {
  if (key == kNoDeviceKey) return kUnknownDevice;
  if (const DeviceIndex known = Find(key); known != kUnknownDevice) return known;
  // The handle cap is checked before name matching, so a new handle for a known device is refused
  // once keys_ is full.
  if (keys_.size() == kMaxKeys) {
    ++refused_;
    return kUnknownDevice;
  }
  std::wstring name = NormalizeDeviceName(deviceName);
  // Empty names never match, so each unreadable handle becomes a device of its own.
  if (!name.empty()) {
    for (std::size_t i = 0; i < devices_.size(); ++i) {
      if (devices_[i].name != name) continue;
      keys_.push_back({key, static_cast<DeviceIndex>(i)});
      return static_cast<DeviceIndex>(i);
    }
  }
  if (devices_.size() == kMaxDevices) {
    ++refused_;
    return kUnknownDevice;
  }
  const DeviceIds ids = ParseDeviceIds(deviceName);
  devices_.push_back({std::move(name), ids});
  const auto index = static_cast<DeviceIndex>(devices_.size() - 1);
  keys_.push_back({key, index});
  return index;
}

const DeviceRecord& DeviceTable::Device(DeviceIndex index) const {
  // A shared empty record for indexes never given out, including kUnknownDevice.
  static const DeviceRecord kNone{};
  if (index < 0 || static_cast<std::size_t>(index) >= devices_.size()) return kNone;
  return devices_[static_cast<std::size_t>(index)];
}

void DeviceTable::Clear() {
  keys_.clear();
  devices_.clear();
  refused_ = 0;
}

}  // namespace click_race
