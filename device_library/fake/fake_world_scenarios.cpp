// The scenarios and the benchmark world.
#include "device_library/fake/fake_world_scenarios.h"

#include <cstdio>

namespace device_library::fake {

namespace {

std::u16string Widen(const char* text) {
  std::u16string wide;
  // The unsigned char cast keeps bytes 0x80 to 0xFF as U+0080 to U+00FF instead of sign-extending
  // them.
  for (; *text; ++text) wide += static_cast<char16_t>(static_cast<unsigned char>(*text));
  return wide;
}

// Only the low four bits count: 10 gives 'A', 16 gives '0'.
char Hex(uint32_t value) { return "0123456789ABCDEF"[value & 0xF]; }

}  // namespace

void AddCompositeDeviceNodes(FakeWorld& world, const std::u16string& hubName, uint32_t connectionIndex, uint16_t vid,
                             uint16_t pid, uint32_t instance,
                             const std::vector<std::vector<std::u16string>>& pathsPerInterface) {
  char text[96];
  // For vendor 0x09DA, product 0x1234, instance 1 on connection 1, this gives
  // USB\VID_09DA&PID_1234\6&2B3C0001&0&1.
  std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X\\6&%08X&0&%u", vid, pid, 0x2B3C0000u + instance,
                connectionIndex);
  const std::u16string deviceId = Widen(text);
  // Uses the instance modulo 10000 in four digits, so instance 1 gives the suffix 0001.
  std::snprintf(text, sizeof text, "{36fc9e60-c465-11cf-8056-444553540000}\\%04u", instance % 10000);
  const std::u16string driverKey = Widen(text);
  // The port and the device node carry the same driver key, which ties the hub port to its device
  // tree.
  world.PortAt(hubName, connectionIndex).driverKey = driverKey;
  std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X", vid, pid);
  // The device node has no parent, and its one hardware ID is vendor and product without the
  // instance part.
  world.AddDeviceNode(deviceId, u"", u"USB", driverKey).hardwareIds = {Widen(text)};
  for (size_t mi = 0; mi < pathsPerInterface.size(); ++mi) {
    // Interface 1 of instance 1 gives USB\VID_09DA&PID_1234&MI_01\7&3C4D0001&0&0001.
    std::snprintf(text, sizeof text, "USB\\VID_%04X&PID_%04X&MI_%02u\\7&%08X&0&%04u", vid, pid,
                  static_cast<unsigned>(mi), 0x3C4D0000u + instance, static_cast<unsigned>(mi));
    const std::u16string interfaceId = Widen(text);
    // Each interface's driver key is the device's key plus "-" and the interface number as one
    // character.
    world.AddDeviceNode(interfaceId, deviceId, u"USB", driverKey + u"-" + static_cast<char16_t>(u'0' + mi));
    for (size_t c = 0; c < pathsPerInterface[mi].size(); ++c) {
      // Drops the leading "USB\" and appends &COL with the 1-based collection index in hex. The
      // second path of interface 1 thus gives HID\VID_09DA&PID_1234&MI_01\7&3C4D0001&0&0001&COL2.
      std::u16string hidId = u"HID\\" + interfaceId.substr(4) + u"&COL" + static_cast<char16_t>(Hex(c + 1));
      world.AddDeviceNode(hidId, interfaceId, u"HID");
      // Associates the HID path with the node just added.
      world.SetInterfaceDevice(pathsPerInterface[mi][c], hidId);
    }
  }
}

std::u16string HidPath(uint16_t vid, uint16_t pid, int interfaceNumber, int collection, uint32_t instance) {
  char text[192];
  char part[32] = "";
  // A negative interface number omits the &mi_ part, and a collection of 0 or less omits &col.
  if (interfaceNumber >= 0) std::snprintf(part, sizeof part, "&mi_%02x", interfaceNumber);
  // Writes after whatever &mi_ part is already there. &colNN needs 6 characters plus the
  // terminator, within the 16 allowed.
  if (collection > 0) std::snprintf(part + std::char_traits<char>::length(part), 16, "&col%02d", collection);
  std::snprintf(text, sizeof text,
                "\\\\?\\hid#vid_%04x&pid_%04x%s#8&%08x&0&%04x#{4d1e55b2-f16f-11cf-88cb-001111000030}", vid, pid, part,
                0x1a2b0000u + instance, collection > 0 ? collection - 1 : 0);
  return Widen(text);
}

std::u16string RootHubName(uint32_t instance) {
  char text[128];
  // Instance 1 gives USB#ROOT_HUB30#4&2c3d0001&0&0#{...}.
  std::snprintf(text, sizeof text, "USB#ROOT_HUB30#4&%08x&0&0#{f18a0e88-c30c-11d0-8815-00a0c906bed8}",
                0x2c3d0000u + instance);
  return Widen(text);
}

std::u16string ExternalHubName(uint16_t vid, uint16_t pid, uint32_t instance) {
  char text[128];
  // The instance appears twice: in hex after 0x3e4f0000, and as the instance mod 16 in decimal.
  // Instance 3 therefore gives 5&3e4f0003&0&3.
  std::snprintf(text, sizeof text, "USB#VID_%04X&PID_%04X#5&%08x&0&%u#{f18a0e88-c30c-11d0-8815-00a0c906bed8}", vid, pid,
                0x3e4f0000u + instance, instance % 16);
  return Widen(text);
}

std::u16string HostControllerInterfacePath(uint32_t instance) {
  char text[160];
  // Only the instance varies, both in the hex field and after &a.
  std::snprintf(
      text, sizeof text,
      "\\\\?\\pci#ven_8086&dev_a36d&subsys_86941043&rev_10#3&%08x&0&a%u#{3abf6f2d-71c4-462a-8a92-1e6861e6af27}",
      0x11583650u + instance, instance);
  return Widen(text);
}

std::u16string AddBridgeMouse(FakeWorld& world, const std::u16string& hubName, uint32_t connectionIndex, uint16_t pid,
                              uint32_t instance) {
  world.AttachDevice(hubName, connectionIndex, kBridgeVendor, pid);
  // Interface 0 carries the mouse collection (usage page 1, usage 2) with no &col part.
  world.AddHidCollection(HidPath(kBridgeVendor, pid, 0, 0, instance), kBridgeVendor, pid, 0x01, 0x02)
      .opensForReadWrite = false;  // Windows keeps mice and keyboards for itself
  // Interface 1 holds two collections: the consumer one (0x0C/1) as col01, and the vendor one as
  // col02.
  world.AddHidCollection(HidPath(kBridgeVendor, pid, 1, 1, instance), kBridgeVendor, pid, 0x0C, 0x01);
  HidCollection& vendor =
      world.AddHidCollection(HidPath(kBridgeVendor, pid, 1, 2, instance), kBridgeVendor, pid, kBridgeUsagePage, 0x01);
  // The vendor collection gets its feature report length and a stored answer for report ID 7: 72
  // bytes, first byte 0x07, the rest zero.
  vendor.featureReportLength = kBridgeFeatureReportLength;
  std::vector<uint8_t> answer(kBridgeFeatureReportLength, 0);
  answer[0] = 0x07;
  vendor.featureReports[0x07] = answer;
  // The paths per interface are listed in collection order, so the &COL1 and &COL2 device nodes
  // match the col01 and col02 paths.
  AddCompositeDeviceNodes(
      world, hubName, connectionIndex, kBridgeVendor, pid, instance,
      {{HidPath(kBridgeVendor, pid, 0, 0, instance)}, {HidPath(kBridgeVendor, pid, 1, 1, instance), vendor.path}});
  return vendor.path;
}

std::vector<std::u16string> ScenarioNames() {
  return {u"empty",
          u"bridge_mouse",
          u"bridge_two_mice",
          u"bridge_mouse_refuses_report",
          u"bridge_second_mouse_refuses_report",
          u"bridge_other_vendor_same_pid",
          u"bridge_no_vendor_collection"};
}

bool BuildScenario(std::u16string_view name, FakeWorld& world) {
  bool known = false;
  // Every name is checked before anything is cleared, which is what leaves the world untouched for
  // an unknown name.
  for (const std::u16string& scenario : ScenarioNames()) known = known || scenario == name;
  if (!known) return false;

  // Everything the world holds is reset, including recorded reports, restarts, sleep time and
  // armed faults, so the scenario starts with no history.
  world.hostControllers.clear();
  world.legacyControllerNames.clear();
  world.controllerInterfaces.clear();
  world.hubs.clear();
  world.hidCollections.clear();
  world.interfaces.clear();
  world.reportTransfers.clear();
  world.deviceNodes.clear();
  world.registrations.clear();
  world.restartedDevices.clear();
  world.sleptMilliseconds = 0;
  world.listSizeLeavesLength = false;
  world.ClearFaults();
  // The empty scenario is just the cleared world.
  if (name == u"empty") return true;

  const std::u16string root = RootHubName(1);
  // One host controller with legacy number 0 and four root ports.
  world.AddHostController(root, 0, HostControllerInterfacePath(1), 4);
  // The bridge mouse takes port 1 with instance 1; the keyboard below takes port 2 with instance
  // 2.
  const std::u16string vendorPath = AddBridgeMouse(world, root, 1, kBridgeMousePid, 1);
  world.AttachDevice(root, 2, 0x046D, 0xC31C);
  world.AddHidCollection(HidPath(0x046D, 0xC31C, 0, 0, 2), 0x046D, 0xC31C, 0x01, 0x06).opensForReadWrite = false;
  AddCompositeDeviceNodes(world, root, 2, 0x046D, 0xC31C, 2, {{HidPath(0x046D, 0xC31C, 0, 0, 2)}});

  // The lookup cannot miss, since vendorPath was added just above.
  if (name == u"bridge_mouse_refuses_report") world.FindHidCollection(vendorPath)->acceptsReports = false;
  // Only a USB device with no collections or device tree, so a walk that matches by product alone
  // sees a second 0x1234 device.
  if (name == u"bridge_other_vendor_same_pid") world.AttachDevice(root, 4, 0x046D, kBridgeMousePid);
  if (name == u"bridge_no_vendor_collection") {
    // Both the collection and its interface are removed, so neither list holds the vendor path any
    // more. The mouse's other two collections stay.
    std::erase_if(world.hidCollections, [&](const HidCollection& c) { return c.path == vendorPath; });
    std::erase_if(world.interfaces, [&](const DeviceInterface& i) { return i.path == vendorPath; });
  }
  if (name == u"bridge_two_mice" || name == u"bridge_second_mouse_refuses_report") {
    const std::u16string hub = ExternalHubName(0x05E3, 0x0608, 3);
    // A 4-port hub on root port 3 carries the second mouse on its port 2, with instance 3 and
    // product 0x5678.
    world.AttachHub(root, 3, hub, 4);
    const std::u16string second = AddBridgeMouse(world, hub, 2, kBridgeSecondMousePid, 3);
    if (name == u"bridge_second_mouse_refuses_report") world.FindHidCollection(second)->acceptsReports = false;
  }
  return true;
}

void BuildBenchmarkWorld(FakeWorld& world, uint32_t controllers) {
  // Per controller: root hub (8 ports: devices on 1-4, a hub on 5), tier-2 hub (8 ports: devices
  // on 1-4, a hub on 5), tier-3 hub (8 ports: devices on 1-8): 16 devices, 64 in all.
  uint32_t instance = 0;
  for (uint32_t c = 0; c < controllers; ++c) {
    const std::u16string root = RootHubName(c);
    // Controllers 0 to 2 get legacy names, and every controller but 2 gets an interface path. So 0
    // and 1 are reachable both ways, 2 by legacy name only, and 3 and beyond by interface only.
    const int legacyNumber = c <= 2 ? static_cast<int>(c) : -1;
    const std::u16string interfacePath = c != 2 ? HostControllerInterfacePath(c) : u"";
    world.AddHostController(root, legacyNumber, interfacePath, 8);
    // Offsetting hub instances by 100 and 200 keeps every controller's hub names distinct.
    const std::u16string tier2 = ExternalHubName(0x05E3, 0x0610, 100 + c);
    const std::u16string tier3 = ExternalHubName(0x05E3, 0x0608, 200 + c);
    world.AttachHub(root, 5, tier2, 8);
    world.AttachHub(tier2, 5, tier3, 8);
    auto attach = [&](const std::u16string& hub, uint32_t port) {
      // The counter runs across all controllers, so every fourth device overall is a bridge
      // device.
      const uint16_t vid = (instance % 4 == 0) ? kBridgeVendor : 0x046D;
      // For example, instance 5 gets product 0x1005.
      const uint16_t pid = static_cast<uint16_t>(0x1000 + instance);  // unique: one device per product
      world.AttachDevice(hub, port, vid, pid);
      world.AddHidCollection(HidPath(vid, pid, 0, 0, instance), vid, pid, 0x01, 0x02);
      // The second collection sits on interface 1 with no &col part. It is on the vendor page for
      // bridge devices and the consumer page for the others.
      world.AddHidCollection(HidPath(vid, pid, 1, 0, instance), vid, pid,
                             vid == kBridgeVendor ? kBridgeUsagePage : 0x0C, 0x01);
      AddCompositeDeviceNodes(world, hub, port, vid, pid, instance,
                              {{HidPath(vid, pid, 0, 0, instance)}, {HidPath(vid, pid, 1, 0, instance)}});
      ++instance;
    };
    for (uint32_t port = 1; port <= 4; ++port) attach(root, port);
    for (uint32_t port = 1; port <= 4; ++port) attach(tier2, port);
    for (uint32_t port = 1; port <= 8; ++port) attach(tier3, port);
  }
}

}  // namespace device_library::fake
