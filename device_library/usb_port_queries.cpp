// Hub port queries over the platform interface.
#include "device_library/usb_port_queries.h"

#include <cstring>
#include <string>

namespace device_library {

namespace ci = usb::connection_information;
namespace dd = usb::device_descriptor;

// Each id is read from the device descriptor embedded in the record, at the descriptor's offset
// plus the field's offset.
uint16_t PortConnectionInfo::IdVendor() const { return Load16(Bytes(), ci::kDeviceDescriptor + dd::kIdVendor); }
uint16_t PortConnectionInfo::IdProduct() const { return Load16(Bytes(), ci::kDeviceDescriptor + dd::kIdProduct); }
uint16_t PortConnectionInfo::BcdDevice() const { return Load16(Bytes(), ci::kDeviceDescriptor + dd::kBcdDevice); }
// Any nonzero byte counts as a hub.
bool PortConnectionInfo::DeviceIsHub() const { return Bytes()[ci::kDeviceIsHub] != 0; }
uint32_t PortConnectionInfo::ConnectionStatus() const { return Load32(Bytes(), ci::kConnectionStatus); }

UniqueFile OpenHub(Platform& platform, std::u16string_view hubName) {
  std::u16string path = u"\\\\.\\";
  path += hubName;
  return UniqueFile(
      platform, platform.CreateFileW(path.c_str(), kGenericWrite, kFileShareWrite, nullptr, kOpenExisting, 0, nullptr));
}

namespace {

// One request with a fresh record holding the connection index, as input and output.
LocalBuffer RequestConnectionInformation(Platform& platform, Handle hub, uint32_t connectionIndex, uint32_t code,
                                         bool* answered) {
  *answered = false;
  // Every request gets a fresh record. If allocation fails, an empty buffer comes back with
  // answered still false.
  LocalBuffer record = LocalBuffer::Allocate(platform, ci::kBufferSize);
  if (!record) return record;
  // The same buffer is both input and output, so the hub reads the port number from it and
  // overwrites it with its answer.
  Store32(record.data(), ci::kConnectionIndex, connectionIndex);
  uint32_t bytesReturned = 0;
  *answered = platform.DeviceIoControl(hub, code, record.data(), ci::kBufferSize, record.data(), ci::kBufferSize,
                                       &bytesReturned, nullptr) != 0;
  return record;
}

}  // namespace

std::optional<PortConnectionInfo> GetPortConnectionInfo(Platform& platform, Handle hub, uint32_t connectionIndex) {
  bool answered = false;
  LocalBuffer newer = RequestConnectionInformation(platform, hub, connectionIndex,
                                                   usb::kIoctlGetNodeConnectionInformationEx, &answered);
  // No record for the newer request means the older one is not tried either.
  if (!newer) return std::nullopt;
  if (answered) return PortConnectionInfo(std::move(newer));

  LocalBuffer older =
      RequestConnectionInformation(platform, hub, connectionIndex, usb::kIoctlGetNodeConnectionInformation, &answered);
  if (!older || !answered) return std::nullopt;
  // The older answer is copied over the first record, so only the first record is kept, and the
  // accessors read the copy at the same offsets.
  std::memcpy(newer.data(), older.data(), ci::kBufferSize);
  return PortConnectionInfo(std::move(newer));
}

std::u16string RequestUsbName(Platform& platform, Handle device, const UsbNameRequest& request) {
  namespace cn = usb::connection_name;
  namespace rhn = usb::root_hub_name;
  // The presence of a connection index alone decides between the hub form and the root hub form.
  const bool toHub = request.connectionIndex.has_value();
  auto send = [&](uint8_t* record, uint32_t size) {
    uint32_t bytesReturned = 0;
    if (!toHub)
      return platform.DeviceIoControl(device, request.code, nullptr, 0, record, size, &bytesReturned, nullptr);
    // The index is stored before each send, both into the fixed part and into the full record.
    Store32(record, cn::kConnectionIndex, *request.connectionIndex);
    return platform.DeviceIoControl(device, request.code, record, size, record, size, &bytesReturned, nullptr);
  };
  static_assert(cn::kSize >= rhn::kSize);
  // One buffer sized for the larger fixed part serves both forms.
  uint8_t fixedPart[cn::kSize] = {};
  if (!send(fixedPart, toHub ? cn::kSize : rhn::kSize)) return {};
  const uint32_t actualLength = Load32(fixedPart, toHub ? cn::kActualLength : rhn::kActualLength);
  // A reported length below the fixed size, including zero, gives an empty name without a second
  // request. A port holding a device rather than a hub is answered this way.
  if (actualLength < request.smallestActualLength) return {};
  LocalBuffer record = LocalBuffer::Allocate(platform, actualLength);
  if (!record || !send(record.data(), actualLength)) return {};
  // The name is read from the record's name offset and is bounded by the record's size.
  return Utf16TextAt(record.data(), record.size(), toHub ? cn::kName : rhn::kName);
}

bool GetUsbDeviceVidPidFromHub(Platform& platform, std::u16string_view hubName, uint32_t connectionIndex,
                               uint16_t* vidOut, uint16_t* pidOut) {
  UniqueFile hub = OpenHub(platform, hubName);
  if (!hub) return false;
  std::optional<PortConnectionInfo> info = GetPortConnectionInfo(platform, hub.get(), connectionIndex);
  // The port record is owned by info, so the hub can be cancelled and closed before the ids are
  // read.
  platform.CancelIo(hub.get());
  hub.reset();
  if (!info) return false;
  // The status is not checked, so a disconnected port still yields whatever ids the hub reported.
  if (vidOut) *vidOut = info->IdVendor();
  if (pidOut) *pidOut = info->IdProduct();
  return true;
}

}  // namespace device_library
