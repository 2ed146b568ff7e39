// The HID interface search over the platform interface.
#include "device_library/hid_search.h"

#include <unordered_set>

#include "device_library/platform_owners.h"

namespace device_library {

namespace {

// A zero key matches any value. Otherwise the comparison is made in 32 bits, so a key such as
// 0x10001 never equals a 16-bit value.
bool KeyMatches(uint32_t key, uint16_t value) { return key == 0 || key == value; }

}  // namespace

bool ReadCollectionFacts(Platform& platform, const std::u16string& path, CollectionFacts* facts) {
  // Access 0 lets collections that refuse read-write opens, such as mice, still answer these
  // queries.
  UniqueFile file(platform, platform.CreateFileW(path.c_str(), 0, kFileShareRead | kFileShareWrite, nullptr,
                                                 kOpenExisting, kFileFlagOverlapped, nullptr));
  if (!file) return false;
  HidAttributes attributes{};
  // Size is filled in before HidD_GetAttributes reads the record.
  attributes.Size = sizeof(HidAttributes);
  if (!platform.HidD_GetAttributes(file.get(), &attributes)) return false;
  PreparsedData preparsed = nullptr;
  if (!platform.HidD_GetPreparsedData(file.get(), &preparsed)) return false;
  UniquePreparsedData preparsedData(platform, preparsed);  // freed before the file is closed
  HidpCaps capabilities{};
  if (platform.HidP_GetCaps(preparsedData.get(), &capabilities) != kHidpStatusSuccess) return false;
  *facts = {attributes.VendorID, attributes.ProductID, capabilities.UsagePage, capabilities.Usage};
  return true;
}

HidInterfaceList EnumerateHidInterfaces(Platform& platform, uint32_t vid, uint32_t pid, uint32_t usagePage,
                                        uint32_t usage) {
  HidInterfaceList list;
  std::unordered_set<std::u16string> listed;
  Guid hidGuid{};
  platform.HidD_GetHidGuid(&hidGuid);
  UniqueDeviceInfoSet set(
      platform, platform.SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, kDigcfPresent | kDigcfDeviceInterface));
  if (!set) return list;

  // There is no upper bound on position; the loop runs until the first empty path.
  for (uint32_t position = 0;; ++position) {
    std::u16string path = GetHidInterfacePath(platform, set.get(), position);
    if (path.empty()) break;  // the end of the set, or a path that cannot be read: the search ends
    CollectionFacts facts{};
    // A collection whose facts cannot be read is skipped, and the next position is tried.
    if (!ReadCollectionFacts(platform, path, &facts)) continue;
    // The insert is tried only after all four keys match, so a path enumerated twice keeps its
    // first position and is listed once.
    if (KeyMatches(vid, facts.vid) && KeyMatches(pid, facts.pid) && KeyMatches(usagePage, facts.usagePage) &&
        KeyMatches(usage, facts.usage) && listed.insert(path).second)
      list.push_back(std::move(path));
  }
  return list;
}

std::u16string GetHidInterfacePath(Platform& platform, DeviceInfoSet set, uint32_t position) {
  Guid hidGuid{};
  platform.HidD_GetHidGuid(&hidGuid);
  return GetInterfacePath(platform, set, hidGuid, position);
}

std::u16string GetInterfacePath(Platform& platform, DeviceInfoSet set, const Guid& interfaceClass, uint32_t position) {
  DeviceInterfaceData interfaceData{};
  interfaceData.cbSize = sizeof(DeviceInterfaceData);
  if (!platform.SetupDiEnumDeviceInterfaces(set, nullptr, &interfaceClass, position, &interfaceData)) return {};
  return ReadInterfaceDetailPath(platform, set, interfaceData).value_or(std::u16string());
}

std::optional<std::u16string> ReadInterfaceDetailPath(Platform& platform, DeviceInfoSet set,
                                                      DeviceInterfaceData& interfaceData) {
  uint32_t requiredSize = 0;
  // A call without a record is expected to fail and report the size it needs; success leaves no
  // path to read.
  if (platform.SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, nullptr, 0, &requiredSize, nullptr))
    return std::nullopt;
  // A size below the fixed record cannot hold a path.
  if (requiredSize < sizeof(DeviceInterfaceDetailDataW)) return std::nullopt;
  LocalBuffer detail = LocalBuffer::Allocate(platform, requiredSize);
  if (!detail) return std::nullopt;
  auto* detailRecord = reinterpret_cast<DeviceInterfaceDetailDataW*>(detail.data());
  // cbSize is the size of the fixed record, not the allocated size.
  detailRecord->cbSize = sizeof(DeviceInterfaceDetailDataW);
  if (!platform.SetupDiGetDeviceInterfaceDetailW(set, &interfaceData, detailRecord, requiredSize, nullptr, nullptr))
    return std::nullopt;
  // The path text is read from its offset within the allocated bytes, and the buffer is released
  // on return.
  return Utf16TextAt(detail.data(), detail.size(), kDetailPathOffset);
}

}  // namespace device_library
