// The USB hub walk: every non-hub device on every port of every hub below every host
// controller, reached first by legacy name, then by device interface, as UsbPortRecords.
// The walk trusts no hub's answers to form a tree: it goes no deeper than USB allows and walks a
// hub met again (a hub that names itself, or an ancestor, as its child) only once.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "device_library/platform.h"

namespace device_library {

struct UsbPortRecord {
  std::u16string hubName;
  int32_t connectionIndex;
  uint16_t vid;
  uint16_t pid;
  friend bool operator==(const UsbPortRecord&, const UsbPortRecord&) = default;
};

// USB allows at most five external hubs in a chain below the root hub: seven tiers in all, the
// root hub, five hubs, and a device on the last hub's ports. A hub reported deeper than that can
// only be a faulty answer (or a hub naming an ancestor): it is not walked, its ports not listed.
constexpr int kMaxExternalHubTiers = 5;

// Vendor and product, each a 16-bit value or kAnyId, compared as unsigned 32-bit numbers.
struct WalkKey {
  static constexpr uint32_t kAnyId = 0xFFFFFFFF;
  uint32_t vid = kAnyId;
  uint32_t pid = kAnyId;
};

// The export's rule: the low 16 bits of each argument, 0 meaning any.
WalkKey WalkKeyFromExportArguments(uint32_t vidArgument, uint32_t pidArgument);

// Records in walk order, at most one per attachment point (hub name exact, connection index).
class UsbPortList {
 public:
  // False when the list already holds that attachment point.
  bool Append(UsbPortRecord record);
  const std::vector<UsbPortRecord>& Records() const { return records_; }
  std::vector<UsbPortRecord> TakeRecords() { return std::move(records_); }

 private:
  std::vector<UsbPortRecord> records_;
  std::unordered_set<std::u16string> attachmentPoints_;  // hub name, a zero unit, the connection index
};

std::vector<UsbPortRecord> CollectUsbPorts(Platform& platform, WalkKey key);
void ScanLegacyHostControllers(Platform& platform, WalkKey key, UsbPortList& list);
void ScanHostControllerInterfaces(Platform& platform, WalkKey key, UsbPortList& list);
std::u16string GetRootHubName(Platform& platform, Handle hostController);
// Walks the tree below a root hub: its devices, then those of the external hubs on its ports,
// depth first, at most kMaxExternalHubTiers hubs deep, each hub (by name, A-Z and a-z alike) once.
// False when the root hub does not open.
bool WalkHub(Platform& platform, WalkKey key, std::u16string_view hubName, UsbPortList& list);
std::u16string GetExternalHubName(Platform& platform, Handle hub, uint32_t connectionIndex);

}  // namespace device_library
