// HID-to-USB correlation over the platform interface.
#include "device_library/hid_usb_correlation.h"

#include "base/ascii_case.h"
#include "device_library/hid_search.h"
#include "device_library/platform_owners.h"
#include "device_library/usb_hub_walk.h"
#include "device_library/usb_port_queries.h"

namespace device_library {

namespace {

constexpr uint32_t kInstanceIdUnits = 256;
constexpr uint32_t kMaxIdListUnits = 1u << 20;

}  // namespace

// Ports come in walk order. The first port whose own instance id, or one of its children's ids,
// equals the HID collection's parent id (ignoring ASCII case) is returned; otherwise found stays
// false.
UsbPortLocation FindUsbPortOfHidPath(Platform& platform, std::u16string_view hidPath) {
  UsbPortLocation location;
  // Without a parent id nothing can match, so the walk is not started.
  const std::u16string target = GetHidParentInstanceId(platform, hidPath);
  if (target.empty()) return location;
  for (const UsbPortRecord& record : CollectUsbPorts(platform, WalkKey{})) {
    // The port's own id is looked up once and serves both as the children's parent and as itself.
    const std::u16string own =
        GetPortInstanceId(platform, record.hubName, static_cast<uint32_t>(record.connectionIndex));
    if (own.empty()) continue;
    bool matches = false;
    for (const std::u16string& child : ListChildInstanceIds(platform, own))
      if (base::SameIgnoringAsciiCase(child, target)) matches = true;
    if (matches || base::SameIgnoringAsciiCase(own, target)) {
      location.found = true;
      location.hubName = record.hubName;
      location.connectionIndex = record.connectionIndex;
      return location;
    }
  }
  return location;
}

std::u16string GetHidParentInstanceId(Platform& platform, std::u16string_view hidPath) {
  Guid hidGuid{};
  platform.HidD_GetHidGuid(&hidGuid);
  UniqueDeviceInfoSet set(
      platform, platform.SetupDiGetClassDevsW(&hidGuid, nullptr, nullptr, kDigcfPresent | kDigcfDeviceInterface));
  if (!set) return {};
  // The interface's position in the HID set is used as the member index for SetupDiEnumDeviceInfo.
  const int32_t index = FindHidInterfaceIndex(platform, set.get(), hidPath);
  if (index < 0) return {};
  DeviceInfoData device{};
  device.cbSize = sizeof(DeviceInfoData);
  if (!platform.SetupDiEnumDeviceInfo(set.get(), static_cast<uint32_t>(index), &device)) return {};
  DevInst parent = 0;
  if (platform.CM_Get_Parent(&parent, device.DevInst, 0) != kCrSuccess) return {};
  uint32_t length = 0;  // Wine leaves some outputs unwritten on success: every one starts set
  if (platform.CM_Get_Device_ID_Size(&length, parent, 0) != kCrSuccess || length == 0) return {};
  // One unit more than the reported length holds the terminator, and the resize then cuts the
  // string at its first zero. Length 20 gives 21 units, trimmed to the text actually written.
  std::u16string id(length + 1, u'\0');
  if (platform.CM_Get_Device_IDW(parent, id.data(), length + 1, 0) != kCrSuccess) return {};
  id.resize(std::u16string_view(id.c_str()).size());
  return id;
}

int32_t FindHidInterfaceIndex(Platform& platform, DeviceInfoSet set, std::u16string_view hidPath) {
  // The bound keeps every position within int32_t for the returned index; an empty path ends the
  // search with -1.
  for (uint32_t position = 0; position < 0x7FFFFFFF; ++position) {
    const std::u16string path = GetHidInterfacePath(platform, set, position);
    if (path.empty()) return -1;
    if (base::SameIgnoringAsciiCase(path, hidPath)) return static_cast<int32_t>(position);
  }
  return -1;
}

std::u16string GetPortInstanceId(Platform& platform, std::u16string_view hubName, uint32_t connectionIndex) {
  UniqueFile hub = OpenHub(platform, hubName);
  if (!hub) return {};
  const std::u16string driverKey = GetPortDriverKeyName(platform, hub.get(), connectionIndex);
  // Pending I/O on the hub is cancelled and the handle closed before the all-classes device search
  // that follows.
  platform.CancelIo(hub.get());
  hub.reset();
  return GetInstanceIdOfDriverKey(platform, driverKey);
}

std::vector<std::u16string> ListChildInstanceIds(Platform& platform, const std::u16string& parentId) {
  std::vector<std::u16string> children;
  uint32_t units = 0;  // Wine's CM_Get_Device_ID_List_SizeW succeeds without writing it
  if (platform.CM_Get_Device_ID_List_SizeW(&units, parentId.c_str(), kCmGetIdListFilterBusRelations) != kCrSuccess ||
      units == 0 || units > kMaxIdListUnits)  // an absurd size is no list (and would wrap the +2)
    return children;
  // Two spare units beyond the reported size keep the list ended by zeros even if the call fills
  // all of its units; with units = 5 the buffer has 7.
  std::u16string buffer(static_cast<size_t>(units) + 2, u'\0');
  if (platform.CM_Get_Device_ID_ListW(parentId.c_str(), buffer.data(), units + 2, kCmGetIdListFilterBusRelations) !=
      kCrSuccess)
    return children;
  // Zero-terminated ids one after another, ended by an empty one; the two spare units stay zero.
  for (size_t at = 0; at < buffer.size() && buffer[at] != u'\0';) {
    const size_t end = buffer.find(u'\0', at);
    children.push_back(buffer.substr(at, end - at));
    at = end + 1;
  }
  return children;
}

std::u16string GetPortDriverKeyName(Platform& platform, Handle hub, uint32_t connectionIndex) {
  // A record no larger than its fixed part holds no key.
  return RequestUsbName(platform, hub,
                        {usb::kIoctlGetNodeConnectionDriverKeyName, connectionIndex, usb::connection_name::kSize + 1});
}

std::u16string GetInstanceIdOfDriverKey(Platform& platform, std::u16string_view driverKey) {
  if (driverKey.empty()) return {};  // would match the first device that has no driver key
  UniqueDeviceInfoSet set(platform,
                          platform.SetupDiGetClassDevsW(nullptr, nullptr, nullptr, kDigcfPresent | kDigcfAllClasses));
  if (!set) return {};
  for (uint32_t member = 0;; ++member) {
    DeviceInfoData device{};
    device.cbSize = sizeof(DeviceInfoData);
    // The end of the set without a match yields an empty id.
    if (!platform.SetupDiEnumDeviceInfo(set.get(), member, &device)) return {};

    // The driver key property, in a buffer grown to the size the call asks for.
    std::u16string value;
    LocalBuffer buffer = LocalBuffer::None(platform);
    uint32_t required = 0;
    // The first call, with no buffer, is expected to fail with an insufficient-buffer error and
    // give the size; the buffer is reallocated to that size and the call retried. Any other error,
    // or a required size no larger than the buffer, ends the attempt, so the loop cannot spin.
    while (!platform.SetupDiGetDeviceRegistryPropertyW(set.get(), &device, kSpdrpDriver, nullptr, buffer.data(),
                                                       static_cast<uint32_t>(buffer.size()), &required)) {
      if (platform.GetLastError() != kErrorInsufficientBuffer || required <= buffer.size()) {
        buffer.reset();
        break;
      }
      buffer = LocalBuffer::Allocate(platform, required);
      if (!buffer) break;
    }
    // With no buffer the value stays empty, and this member cannot match the non-empty key.
    if (buffer) value = Utf16TextAt(buffer.data(), buffer.size(), 0);
    buffer.reset();

    // The comparison is exact, unlike the case-ignoring checks of the port search.
    if (value == driverKey) {
      char16_t id[kInstanceIdUnits] = {};
      if (!platform.SetupDiGetDeviceInstanceIdW(set.get(), &device, id, kInstanceIdUnits, nullptr)) return {};
      // The last unit is forced to zero so that the returned id is terminated even if the call
      // filled the whole array.
      id[kInstanceIdUnits - 1] = u'\0';
      return id;
    }
  }
}

}  // namespace device_library
