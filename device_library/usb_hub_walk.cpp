// The USB hub walk over the platform interface.
#include "device_library/usb_hub_walk.h"

#include <optional>

#include "base/ascii_case.h"
#include "device_library/hid_search.h"
#include "device_library/platform_owners.h"
#include "device_library/usb_port_queries.h"

namespace device_library {

// Only the low 16 bits count, and a zero low half leaves kAnyId. For example, 0x109DA gives vendor
// 0x09DA, while 0x10000 and 0xFFFF0000 both give any.
WalkKey WalkKeyFromExportArguments(uint32_t vidArgument, uint32_t pidArgument) {
  WalkKey key;
  if ((vidArgument & 0xFFFF) != 0) key.vid = vidArgument & 0xFFFF;
  if ((pidArgument & 0xFFFF) != 0) key.pid = pidArgument & 0xFFFF;
  return key;
}

// The key is the exact hub name, a zero unit, then the low and high 16 bits of the index. So "HUB"
// and "hub" are distinct keys, as are index 1 and index 0x10001. A duplicate key is refused and
// the first record's ids are kept.
bool UsbPortList::Append(UsbPortRecord record) {
  std::u16string point = record.hubName;
  point += u'\0';
  point += static_cast<char16_t>(static_cast<uint32_t>(record.connectionIndex) & 0xFFFF);
  point += static_cast<char16_t>(static_cast<uint32_t>(record.connectionIndex) >> 16);
  // The key is inserted before the record is stored, so a refused duplicate never reaches
  // records_.
  if (!attachmentPoints_.insert(std::move(point)).second) return false;
  records_.push_back(std::move(record));
  return true;
}

// Both scans fill one list, so a root hub reached by both routes contributes its records once, at
// the place it was first reached.
std::vector<UsbPortRecord> CollectUsbPorts(Platform& platform, WalkKey key) {
  UsbPortList list;
  ScanLegacyHostControllers(platform, key, list);
  ScanHostControllerInterfaces(platform, key, list);
  return list.TakeRecords();
}

namespace {

// The controller part shared by both scans: open, root hub name, walk, close.
void WalkHostController(Platform& platform, WalkKey key, const char16_t* path, UsbPortList& list) {
  // The handle stays open for the whole walk below this controller and is closed when UniqueFile
  // leaves scope.
  UniqueFile controller(platform,
                        platform.CreateFileW(path, kGenericWrite, kFileShareWrite, nullptr, kOpenExisting, 0, nullptr));
  if (!controller) return;
  const std::u16string rootHubName = GetRootHubName(platform, controller.get());
  // An empty name means a name request failed, and the controller is skipped.
  if (!rootHubName.empty()) WalkHub(platform, key, rootHubName, list);
}

}  // namespace

void ScanLegacyHostControllers(Platform& platform, WalkKey key, UsbPortList& list) {
  // This tries \\.\HCD0 through \\.\HCD9 in order; a name that does not open does not stop the
  // later ones.
  for (char16_t n = 0; n <= 9; ++n) {
    const char16_t name[] = {u'\\', u'\\', u'.', u'\\', u'H', u'C', u'D', static_cast<char16_t>(u'0' + n), u'\0'};
    WalkHostController(platform, key, name, list);
  }
}

void ScanHostControllerInterfaces(Platform& platform, WalkKey key, UsbPortList& list) {
  UniqueDeviceInfoSet set(platform, platform.SetupDiGetClassDevsW(&kUsbHostControllerInterfaceClass, nullptr, nullptr,
                                                                  kDigcfPresent | kDigcfDeviceInterface));
  if (!set) return;
  // Enumeration ends at the first position the platform refuses, whether because the set is
  // exhausted or because of an error.
  for (uint32_t position = 0;; ++position) {
    DeviceInterfaceData interfaceData{};
    // cbSize must be set before each enumeration call, as the SetupAPI call requires.
    interfaceData.cbSize = sizeof(DeviceInterfaceData);
    if (!platform.SetupDiEnumDeviceInterfaces(set.get(), nullptr, &kUsbHostControllerInterfaceClass, position,
                                              &interfaceData))
      break;
    // A detail record that cannot be had or read skips this controller.
    const std::optional<std::u16string> path = ReadInterfaceDetailPath(platform, set.get(), interfaceData);
    if (!path) continue;
    WalkHostController(platform, key, path->c_str(), list);
  }
}

std::u16string GetRootHubName(Platform& platform, Handle hostController) {
  // With no connection index, the request sends no input. An ActualLength below the fixed record
  // size counts as no name.
  return RequestUsbName(platform, hostController, {usb::kIoctlGetRootHubName, std::nullopt, usb::root_hub_name::kSize});
}

namespace {

// One walk from a root hub: what it collects and the hubs it has already been to.
struct HubTreeWalk {
  Platform& platform;
  WalkKey key;
  UsbPortList& list;
  std::unordered_set<std::u16string> visitedHubs;  // names with A-Z lowered, as Windows compares them
};

// `externalTier` is 0 for the root hub, n for the n-th external hub below it.
bool WalkHubAt(HubTreeWalk& walk, std::u16string_view hubName, int externalTier) {
  namespace ni = usb::node_information;
  // The lowered name is recorded before the open. A hub that fails to open is still marked, and a
  // name met again returns without being opened.
  if (!walk.visitedHubs.insert(base::AsciiLowered(hubName)).second) return false;  // a cycle in the hubs' answers
  Platform& platform = walk.platform;
  UniqueFile hub = OpenHub(platform, hubName);
  if (!hub) return false;

  uint8_t nodeInformation[ni::kSize] = {};
  uint32_t bytesReturned = 0;
  uint32_t portCount = 0;
  // Node information goes out and comes back in the same buffer. If the request fails, portCount
  // stays 0, no ports are walked, and CancelIo and true still follow.
  if (platform.DeviceIoControl(hub.get(), usb::kIoctlGetNodeInformation, nodeInformation, ni::kSize, nodeInformation,
                               ni::kSize, &bytesReturned, nullptr))
    portCount = nodeInformation[ni::kNumberOfPorts];

  // Connection indices are 1-based, so a port count of 4 gives indices 1 to 4.
  for (uint32_t connectionIndex = 1; connectionIndex <= portCount; ++connectionIndex) {
    std::optional<PortConnectionInfo> info = GetPortConnectionInfo(platform, hub.get(), connectionIndex);
    if (!info) continue;
    if (info->ConnectionStatus() != usb::kDeviceConnected) continue;
    if (info->DeviceIsHub()) {
      // A hub at tier 5 still lists its own devices, but its child hubs are neither named nor
      // opened. In a chain of 6 external hubs, only hubs 1 to 5 are walked.
      if (externalTier < kMaxExternalHubTiers) {
        const std::u16string externalHubName = GetExternalHubName(platform, hub.get(), connectionIndex);
        // The recursion happens before the next port, which makes the walk depth first. Its result
        // is ignored, so a child that fails to open hides only its own subtree.
        if (!externalHubName.empty()) WalkHubAt(walk, externalHubName, externalTier + 1);
      }
      continue;
    }
    const uint16_t vid = info->IdVendor();
    const uint16_t pid = info->IdProduct();
    // kAnyId cannot equal any 16-bit id, so it only acts as a wildcard.
    if (walk.key.vid != WalkKey::kAnyId && walk.key.vid != vid) continue;
    if (walk.key.pid != WalkKey::kAnyId && walk.key.pid != pid) continue;
    // A false result from Append is ignored, so a root hub reached a second time adds nothing.
    walk.list.Append(UsbPortRecord{std::u16string(hubName), static_cast<int32_t>(connectionIndex), vid, pid});
  }

  // Pending requests are cancelled before UniqueFile closes the hub at return.
  platform.CancelIo(hub.get());
  return true;
}

}  // namespace

bool WalkHub(Platform& platform, WalkKey key, std::u16string_view hubName, UsbPortList& list) {
  // Each call starts with an empty visited set, so a root hub reached by both scans is walked
  // again. The repeats are dropped by UsbPortList.
  HubTreeWalk walk{platform, key, list, {}};
  return WalkHubAt(walk, hubName, 0);
}

std::u16string GetExternalHubName(Platform& platform, Handle hub, uint32_t connectionIndex) {
  // Because a connection index is given, the port number travels in both records and each record
  // is sent as input and output.
  return RequestUsbName(platform, hub,
                        {usb::kIoctlGetNodeConnectionName, connectionIndex, usb::connection_name::kSize});
}

}  // namespace device_library
