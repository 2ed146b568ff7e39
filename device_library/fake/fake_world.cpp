// The fake world's answers. Each Platform method: log and count the call, apply an injected
// fault, then answer from the model as Windows would, record for record.
#include "device_library/fake/fake_world.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/ascii_case.h"  // Windows compares device names by this rule

namespace device_library::fake {

namespace {

namespace ci = usb::connection_information;
namespace cn = usb::connection_name;
namespace ni = usb::node_information;
namespace rhn = usb::root_hub_name;
namespace dd = usb::device_descriptor;
namespace dr = usb::descriptor_request;

// Indexed by the numeric value of Call, so the entries must stay in the same order as the enum,
// and the table holds exactly kCallCount of them. CallName and CallFromName both depend on that
// order, and any test that names calls as strings does too.
constexpr const char* kCallNames[kCallCount] = {"CreateFileW",
                                                "CloseHandle",
                                                "DeviceIoControl",
                                                "CancelIo",
                                                "LocalAlloc",
                                                "LocalFree",
                                                "GetLastError",
                                                "Sleep",
                                                "SetupDiGetClassDevsW",
                                                "SetupDiEnumDeviceInterfaces",
                                                "SetupDiGetDeviceInterfaceDetailW",
                                                "SetupDiDestroyDeviceInfoList",
                                                "SetupDiEnumDeviceInfo",
                                                "SetupDiGetDeviceRegistryPropertyW",
                                                "SetupDiGetDeviceInstanceIdW",
                                                "SetupDiSetClassInstallParamsW",
                                                "SetupDiCallClassInstaller",
                                                "SetupDiGetDeviceInstallParamsW",
                                                "HidD_GetHidGuid",
                                                "HidD_GetAttributes",
                                                "HidD_GetPreparsedData",
                                                "HidD_FreePreparsedData",
                                                "HidP_GetCaps",
                                                "HidD_GetFeature",
                                                "HidD_SetFeature",
                                                "HidD_GetInputReport",
                                                "HidD_SetOutputReport",
                                                "CM_Get_Parent",
                                                "CM_Get_Device_ID_Size",
                                                "CM_Get_Device_IDW",
                                                "CM_Get_Device_ID_List_SizeW",
                                                "CM_Get_Device_ID_ListW",
                                                "RegisterDeviceNotificationW",
                                                "UnregisterDeviceNotification"};

// The Win32 device namespace prefix. Legacy controller names are built with it. Hub names in the
// model are stored without it, so CreateFileW strips it from the caller's name before it compares
// against the hub keys.
constexpr std::u16string_view kDevicePrefix = u"\\\\.\\";

// Writes ActualLength and as much of the name (with its terminator) as the record has room for.
uint32_t WriteNameRecord(uint8_t* out, uint32_t outSize, size_t lengthOffset, size_t nameOffset,
                         const std::u16string& name) {
  // The full size the record would need: the fixed part up to the name, plus the name and its
  // terminator in UTF-16. For example, with nameOffset 4 and a two-character name this is 4 + 3 *
  // 2 = 10 bytes.
  const uint32_t actualLength = static_cast<uint32_t>(nameOffset + (name.size() + 1) * 2);
  // ActualLength is always the full size, even when the buffer is too small. A caller uses it to
  // learn how large a buffer to retry with.
  Store32(out, lengthOffset, actualLength);
  // Callers check outSize against the record's fixed size before they call, so this subtraction
  // does not wrap. Room is counted in whole UTF-16 units.
  const size_t room = (outSize - nameOffset) / 2;
  // Writes at most room units. The terminator is written only if it fits, so with nameOffset 4,
  // outSize 8 and a two-character name, both characters are written but the terminator is not.
  for (size_t i = 0; i < room && i <= name.size(); ++i)
    Store16(out, nameOffset + i * 2, i < name.size() ? static_cast<uint16_t>(name[i]) : 0);
  // Reports only the bytes that fit. In the example above that is min(10, 8) = 8, while
  // ActualLength still says 10.
  return std::min(actualLength, outSize);
}

}  // namespace

// There is no range check: the value of call must be one of the real calls, below kCallCount.
const char* CallName(Call call) { return kCallNames[static_cast<size_t>(call)]; }

// Maps a name back to its Call by an exact, case-sensitive linear search of the table.
bool CallFromName(const std::string& name, Call* call) {
  for (size_t i = 0; i < kCallCount; ++i)
    if (name == kCallNames[i]) {
      *call = static_cast<Call>(i);
      // On a hit, *call is written and the search stops at the first equal name.
      return true;
    }
  // On a miss, *call is left as it was, so the caller must check the result before it reads *call.
  return false;
}

// Builds a standard 18-byte USB device descriptor. Fields that are not set here stay zero through
// the value-initialised array, among them the subclass, the protocol and all string indices.
std::array<uint8_t, 18> MakeDeviceDescriptor(uint16_t vid, uint16_t pid, uint16_t bcdDevice, uint8_t deviceClass) {
  // The braces zero every byte, which is what leaves the unset descriptor fields at 0.
  std::array<uint8_t, 18> d{};
  // bLength and bDescriptorType are the first two bytes of every USB descriptor. The type 1
  // written here is the type that the descriptor request in HubRequest serves through its fallback
  // for value 0x0100.
  d[dd::kLength] = 18;
  d[dd::kDescriptorType] = 1;
  // The multi-byte fields are written by Store16, so their byte order is whatever that helper
  // writes. This is the same order that HubRequest later copies out.
  Store16(d.data(), dd::kBcdUsb, 0x0200);
  d[dd::kDeviceClass] = deviceClass;
  d[dd::kMaxPacketSize0] = 64;
  Store16(d.data(), dd::kIdVendor, vid);
  Store16(d.data(), dd::kIdProduct, pid);
  Store16(d.data(), dd::kBcdDevice, bcdDevice);
  // The descriptor claims one configuration. HubRequest reports configuration value 1 for
  // connected ports, which matches it.
  d[dd::kNumConfigurations] = 1;
  return d;
}

// Frees every LocalAlloc block that was never passed to LocalFree, so code under test that leaks
// memory does not leak out of the test. Open() still reports such blocks for as long as the world
// lives.
FakeWorld::~FakeWorld() {
  // Only localMemory_ owns real memory. Handles, sets and preparsed data are bare tokens in maps,
  // so nothing else needs freeing.
  for (auto& [memory, size] : localMemory_) std::free(memory);
}

// ---------------------------------------------------------------- model helpers

size_t FakeWorld::AddHostController(const std::u16string& rootHubName, int legacyNumber,
                                    const std::u16string& interfacePath, size_t rootPorts) {
  // The controller's position in hostControllers is its index. The legacy name map and the
  // interface map both point at that position, so controllers must never be removed or reordered.
  const size_t index = hostControllers.size();
  hostControllers.push_back(HostController{rootHubName});
  // A negative legacyNumber means the controller has no legacy name. Otherwise a number such as 3
  // yields the prefix followed by HCD3.
  if (legacyNumber >= 0) {
    std::u16string name(kDevicePrefix);
    name += u"HCD";
    // std::to_string gives ASCII digits, so copying them one char16_t at a time converts them
    // exactly.
    for (char c : std::to_string(legacyNumber)) name += static_cast<char16_t>(c);
    legacyControllerNames[name] = index;
  }
  // An empty interfacePath registers no interface. Such a controller can then be opened only by
  // its legacy name, and a SetupDi enumeration of host controllers does not list it.
  if (!interfacePath.empty()) {
    controllerInterfaces[interfacePath] = index;
    // The interface is appended to the shared interfaces list. Its position there fixes both the
    // order of SetupDi enumeration and the Reserved value that SetupDiEnumDeviceInterfaces hands
    // out.
    interfaces.push_back(DeviceInterface{kUsbHostControllerInterfaceClass, interfacePath});
  }
  // Every controller gets its root hub, which has rootPorts ports. The answer to the root hub name
  // request then names a hub that CreateFileW can open.
  AddHub(rootHubName, rootPorts);
  return index;
}

// Creates the hub on first use. Calling it again with the same name reuses that hub: resize keeps
// the existing ports and adds or drops ports only at the end.
Hub& FakeWorld::AddHub(const std::u16string& name, size_t portCount) {
  Hub& hub = hubs[name];
  hub.ports.resize(portCount);
  return hub;
}

// connectionIndex is 1-based, as in the USB ioctls. An index of 0 wraps to a huge value, so at()
// throws, as it does for an unknown hub or an index past the last port.
Port& FakeWorld::PortAt(const std::u16string& hubName, uint32_t connectionIndex) {
  return hubs.at(hubName).ports.at(connectionIndex - 1);
}

// Makes the port report a connected, plain device. The descriptor gets no class argument, so the
// class is whatever default MakeDeviceDescriptor's declaration gives.
Port& FakeWorld::AttachDevice(const std::u16string& hubName, uint32_t connectionIndex, uint16_t vid, uint16_t pid,
                              uint16_t bcdDevice) {
  Port& port = PortAt(hubName, connectionIndex);
  port.connectionStatus = usb::kDeviceConnected;
  port.deviceDescriptor = MakeDeviceDescriptor(vid, pid, bcdDevice);
  // Clearing attachedHub turns a port that used to hold a hub into a device port. Without it, the
  // connection information would still report a hub, and the connection name would still name the
  // old child hub.
  port.attachedHub.clear();
  // The address is derived from the port, so port 1 gets address 2 and port 4 gets address 5.
  // Ports on different hubs can therefore share an address.
  port.deviceAddress = static_cast<uint16_t>(connectionIndex + 1);
  // One open pipe produces exactly one interrupt-in pipe entry in the connection information,
  // provided the caller's buffer has room for it.
  port.openPipes = 1;
  return port;
}

// Connects a child hub to a port and creates that hub under childHubName. The connection name
// request then returns that name, and CreateFileW opens the hub once the prefix is put in front of
// it.
Hub& FakeWorld::AttachHub(const std::u16string& hubName, uint32_t connectionIndex, const std::u16string& childHubName,
                          size_t childPortCount) {
  Port& port = PortAt(hubName, connectionIndex);
  port.connectionStatus = usb::kDeviceConnected;
  port.deviceDescriptor = MakeDeviceDescriptor(0x05E3, 0x0608, 0x0100, 9);  // a hub's class is 9
  port.attachedHub = childHubName;
  port.deviceAddress = static_cast<uint16_t>(connectionIndex + 1);
  port.openPipes = 1;
  // Returns the child hub, not the parent hub, so calls can be chained down the tiers.
  return AddHub(childHubName, childPortCount);
}

// Registers the collection in two places: in hidCollections, where CreateFileW and the HID calls
// find it, and in interfaces under the HID class, where SetupDi enumeration finds it. Both lists
// follow the order of these calls.
HidCollection& FakeWorld::AddHidCollection(const std::u16string& path, uint16_t vid, uint16_t pid, uint16_t usagePage,
                                           uint16_t usage) {
  HidCollection collection;
  collection.path = path;
  collection.vid = vid;
  collection.pid = pid;
  collection.usagePage = usagePage;
  collection.usage = usage;
  // By default only input reports have a length. Output and feature reports keep whatever the
  // declaration gives them, and Transfer rejects every transfer of a kind whose length is 0.
  collection.inputReportLength = 8;
  hidCollections.push_back(std::move(collection));
  interfaces.push_back(DeviceInterface{kHidInterfaceClass, path});
  // The reference points into a vector, so a later AddHidCollection may move the element and leave
  // the reference dangling. Any changes should be made to it before the next add.
  return hidCollections.back();
}

// The node's position plus one is its DevInst, which is how SetupDiEnumDeviceInfo, NodeOf and the
// CM_ calls find it. Nodes must therefore never be reordered.
DeviceNode& FakeWorld::AddDeviceNode(const std::u16string& instanceId, const std::u16string& parent,
                                     const std::u16string& enumerator, const std::u16string& driverKey) {
  DeviceNode node;
  node.instanceId = instanceId;
  node.parent = parent;
  node.enumerator = enumerator;
  node.driverKey = driverKey;
  deviceNodes.push_back(std::move(node));
  // Like AddHidCollection, this returns a reference into a vector, and the next AddDeviceNode may
  // invalidate it.
  return deviceNodes.back();
}

// Links an interface to the node that exposes it. SetupDiEnumDeviceInfo uses this link to give the
// interface a real DevInst. The comparison is exact and case-sensitive; a path that matches
// nothing changes nothing, and duplicate paths are all updated.
void FakeWorld::SetInterfaceDevice(const std::u16string& path, const std::u16string& instanceId) {
  for (DeviceInterface& entry : interfaces)
    if (entry.path == path) entry.deviceInstance = instanceId;
}

// Returns the first present node whose instance ID is equal when ASCII case is ignored. Nodes that
// are not present count as absent, so the CM_ list calls fail for them.
DeviceNode* FakeWorld::FindDeviceNode(std::u16string_view instanceId) {
  for (DeviceNode& node : deviceNodes)
    if (node.present && base::SameIgnoringAsciiCase(node.instanceId, instanceId)) return &node;
  return nullptr;
}

// An index by folded path keeps the fake linear in big worlds. The model is public and may change
// at any time, so a hit is checked against the model, and a miss is confirmed by a plain scan,
// which rebuilds the index when it finds the path after all.
HidCollection* FakeWorld::FindHidCollection(const std::u16string& path) {
  // The index is keyed by the ASCII-lowered path, so one lookup serves every spelling of a name.
  // It starts empty and is first filled by a scan that succeeds.
  auto it = hidIndex_.find(base::AsciiLowered(path));
  // A hit is trusted only if the slot still exists and still holds the same path. A collection
  // that was moved or renamed through the public vector therefore falls through to the scan
  // instead of returning the wrong element.
  if (it != hidIndex_.end() && it->second < hidCollections.size() &&
      base::SameIgnoringAsciiCase(hidCollections[it->second].path, path))
    return &hidCollections[it->second];
  // The scan is the source of truth, and it returns the first collection that matches in vector
  // order.
  for (size_t i = 0; i < hidCollections.size(); ++i)
    if (base::SameIgnoringAsciiCase(hidCollections[i].path, path)) {
      // The index is rebuilt as a whole rather than patched, because any entry may be stale after
      // the model changes. emplace keeps the first position for duplicate folded paths, which
      // agrees with the scan's first match.
      hidIndex_.clear();
      for (size_t j = 0; j < hidCollections.size(); ++j)
        hidIndex_.emplace(base::AsciiLowered(hidCollections[j].path), j);
      return &hidCollections[i];
    }
  // A path that is not there costs a full scan every time and leaves the index as it was.
  return nullptr;
}

// ---------------------------------------------------------------- observation, faults

Outstanding FakeWorld::Open() const {
  // The four counts are the objects still open: file handles, device info sets, preparsed data
  // tokens and LocalAlloc blocks. A test that expects cleanup compares them all to zero after the
  // code under test returns.
  return Outstanding{static_cast<int>(openFiles_.size()), static_cast<int>(openSets_.size()),
                     static_cast<int>(openPreparsed_.size()), static_cast<int>(localMemory_.size())};
}

uint64_t FakeWorld::TotalCalls() const {
  uint64_t total = 0;
  // Includes calls that failed by injected fault. Enter counts a call before it checks faults.
  for (uint64_t count : callCounts_) total += count;
  return total;
}

// Can only see calls made while logCalls was on. With logging off, as the benchmark sets it, this
// returns nothing while the counts keep rising.
std::vector<CallRecord> FakeWorld::CallsOf(Call call) const {
  std::vector<CallRecord> calls;
  for (const CallRecord& record : callLog_)
    if (record.call == call) calls.push_back(record);
  return calls;
}

// Clears the counts and the log but leaves faults, the last error and all open objects alone. A
// FailNth armed before the reset keeps its absolute target, so it should be armed after the reset.
void FakeWorld::ResetCounters() {
  callCounts_.fill(0);
  callLog_.clear();
}

void FakeWorld::FailNth(Call call, uint64_t occurrence, uint32_t error) {
  // The target is absolute: with two CreateFileW calls counted so far, occurrence 1 targets the
  // third call, which is the next one, and occurrence 2 targets the one after that.
  faults_.push_back(Fault{call, callCounts_[static_cast<size_t>(call)] + occurrence, nullptr, error});
}
// Occurrence 0 means every call of that kind, because Enter treats 0 as a wildcard.
void FakeWorld::FailAlways(Call call, uint32_t error) { faults_.push_back(Fault{call, 0, nullptr, error}); }
void FakeWorld::FailWhen(std::function<bool(const CallRecord&)> predicate, uint32_t error) {
  // Call::Count stands for no particular call. A predicate fault is tested on every call of any
  // kind, and the predicate sees the same record that goes to the log.
  faults_.push_back(Fault{Call::Count, 0, std::move(predicate), error});
}
// Does not reset the last error or any count, so an error set by an earlier fault stays visible to
// GetLastError.
void FakeWorld::ClearFaults() { faults_.clear(); }

bool FakeWorld::Enter(CallRecord record) {
  // The number is this call's 1-based position among calls of its kind. It is taken before the
  // faults are checked, so failed calls also advance it.
  const uint64_t number = ++callCounts_[static_cast<size_t>(record.call)];
  bool fails = false;
  // Faults are checked in the order they were added, and the first one that applies decides the
  // error. A later fault for the same call never overrides an earlier one.
  for (const Fault& fault : faults_) {
    const bool applies = fault.predicate
                             ? fault.predicate(record)
                             : fault.call == record.call && (fault.occurrence == 0 || fault.occurrence == number);
    if (applies) {
      // The injected error goes through SetError, so GetLastError and lastErrorSink see it exactly
      // as they would see a modelled failure.
      SetError(fault.error);
      fails = true;
      break;
    }
  }
  // The record is logged whether or not the call fails. The true return tells the caller to return
  // its own failure value at once, without touching the model.
  if (logCalls) callLog_.push_back(std::move(record));
  return fails;
}

// Returns 0, the Win32 FALSE, so that each Win32Bool method can fail in a single statement.
// Boolean-returning methods cast the result.
Win32Bool FakeWorld::Fail(uint32_t error) {
  SetError(error);
  return 0;
}

// The sink is called on every error, injected or modelled, which lets a test follow errors as they
// happen rather than only the last one.
void FakeWorld::SetError(uint32_t error) {
  lastError_ = error;
  if (lastErrorSink) lastErrorSink(error);
}

// Each token is 4 above the one before. A single counter serves files, sets and preparsed data, so
// two live objects never share a token even across the different maps.
uintptr_t FakeWorld::NewToken() {
  nextToken_ += 4;
  return nextToken_;
}

// Returns null for unknown or closed handles. Callers turn that into ERROR_INVALID_HANDLE.
const FakeWorld::OpenFile* FakeWorld::FileOf(Handle handle) const {
  auto it = openFiles_.find(reinterpret_cast<uintptr_t>(handle));
  return it == openFiles_.end() ? nullptr : &it->second;
}

// Only handles opened on a HID collection qualify. Controller and hub handles give null, and so
// does a collection that has since disappeared.
HidCollection* FakeWorld::HidOf(Handle handle) {
  const OpenFile* file = FileOf(handle);
  if (file == nullptr || file->target != Target::HidCollection) return nullptr;
  // Fast path: the position recorded at open time is used if it still holds the very path that was
  // opened. Otherwise a search by path still finds a collection that was moved within the vector.
  if (file->collection < hidCollections.size() && hidCollections[file->collection].path == file->key)
    return &hidCollections[file->collection];
  return FindHidCollection(file->key);
}

// ---------------------------------------------------------------- kernel32

Handle FakeWorld::CreateFileW(const char16_t* fileName, uint32_t desiredAccess, uint32_t shareMode, void*,
                              uint32_t creationDisposition, uint32_t flagsAndAttributes, Handle) {
  // A null name becomes empty. It is logged as such and then matches nothing.
  const std::u16string name = fileName ? std::u16string(fileName) : std::u16string();
  // The four numbers logged are the access, share mode, disposition and flags, in that order.
  // Predicate faults can use them to fail only certain opens.
  if (Enter({Call::CreateFileW, name, {desiredAccess, shareMode, creationDisposition, flagsAndAttributes}}))
    return InvalidHandleValue();
  // The handle remembers the key as spelled in the model, not as the caller spelled it.
  // ControllerRequest and HubRequest later look the key up with exact, case-sensitive finds.
  auto opened = [&](Target target, const std::u16string& key, size_t collection = 0) {
    const uintptr_t token = NewToken();
    openFiles_[token] = OpenFile{target, key, collection, desiredAccess, flagsAndAttributes};
    return reinterpret_cast<Handle>(token);
  };
  auto notFound = [&] {
    SetError(kErrorFileNotFound);
    return InvalidHandleValue();
  };
  // Only OPEN_EXISTING is modelled. Every other disposition fails with file not found, even for
  // paths that exist.
  if (creationDisposition != kOpenExisting) return notFound();

  // Lookup order is legacy controller names, controller interfaces, hubs, then HID collections,
  // and the first match wins. A legacy name also starts with the device prefix, but it is taken
  // before the hub search.
  for (const auto& [path, index] : legacyControllerNames)
    if (base::SameIgnoringAsciiCase(path, name))
      return hostControllers[index].opens ? opened(Target::HostController, path) : notFound();
  for (const auto& [path, index] : controllerInterfaces)
    if (base::SameIgnoringAsciiCase(path, name))
      return hostControllers[index].opens ? opened(Target::HostController, path) : notFound();
  // Hubs are keyed by their bare name, so the prefix is stripped before the comparison. A name
  // without the prefix can never open a hub.
  if (name.starts_with(kDevicePrefix)) {
    const std::u16string_view hubName = std::u16string_view(name).substr(kDevicePrefix.size());
    for (const auto& [key, hub] : hubs)
      if (base::SameIgnoringAsciiCase(key, hubName)) return hub.opens ? opened(Target::Hub, key) : notFound();
  }
  if (HidCollection* collection = FindHidCollection(name)) {
    if (!collection->opens) return notFound();
    // Opening with an access of 0 succeeds even on a collection that refuses read/write access,
    // which still allows attribute and capability queries. Asking for GENERIC_READ or
    // GENERIC_WRITE there gives access denied.
    if ((desiredAccess & (kGenericRead | kGenericWrite)) != 0 && !collection->opensForReadWrite) {
      SetError(kErrorAccessDenied);
      return InvalidHandleValue();
    }
    // The collection's position is stored alongside its path so that HidOf can skip the path
    // search while the vector is unchanged.
    return opened(Target::HidCollection, collection->path, static_cast<size_t>(collection - hidCollections.data()));
  }
  return notFound();
}

Win32Bool FakeWorld::CloseHandle(Handle object) {
  if (Enter({Call::CloseHandle, {}, {}})) return 0;
  // Erasing removes the token, so closing the same handle twice fails the second time with invalid
  // handle.
  if (openFiles_.erase(reinterpret_cast<uintptr_t>(object)) == 0) return Fail(kErrorInvalidHandle);
  return 1;
}

Win32Bool FakeWorld::CancelIo(Handle file) {
  if (Enter({Call::CancelIo, {}, {}})) return 0;
  // Only the handle is checked, because no I/O is ever pending in this model.
  return FileOf(file) ? 1 : Fail(kErrorInvalidHandle);
}

void* FakeWorld::LocalAlloc(uint32_t flags, size_t bytes) {
  // The size is logged truncated to 32 bits, which is enough for the sizes this code asks for.
  if (Enter({Call::LocalAlloc, {}, {flags, static_cast<uint32_t>(bytes)}})) return nullptr;
  // A zero-byte request still gets a 1-byte block. The result is then a distinct non-null pointer
  // that LocalFree accepts, while localMemory_ records the 0 that was asked for.
  void* memory = std::malloc(std::max<size_t>(bytes, 1));
  if (memory == nullptr) {
    SetError(kErrorNotEnoughMemory);
    return nullptr;
  }
  // Fresh memory that nobody initialised reads as 0xCD, so a reader of unset bytes shows.
  std::memset(memory, (flags & kLmemZeroInit) ? 0x00 : 0xCD, std::max<size_t>(bytes, 1));
  // Only blocks recorded here can be freed by LocalFree. Each one counts toward Open() until it is
  // freed.
  localMemory_[memory] = bytes;
  return memory;
}

void* FakeWorld::LocalFree(void* memory) {
  // On failure LocalFree returns the pointer it was given and on success it returns null, as the
  // Win32 function does. An injected fault therefore leaves the block allocated.
  if (Enter({Call::LocalFree, {}, {}})) return memory;
  auto it = localMemory_.find(memory);
  // A pointer that did not come from this LocalAlloc, or that was freed already, is not passed to
  // free.
  if (it == localMemory_.end()) {
    SetError(kErrorInvalidHandle);
    return memory;
  }
  std::free(memory);
  localMemory_.erase(it);
  return nullptr;
}

uint32_t FakeWorld::GetLastError() {
  // The result of Enter is ignored, but a fault on GetLastError still changes what it returns,
  // because Enter has already stored the fault's error in lastError_.
  Enter({Call::GetLastError, {}, {}});
  return lastError_;
}

void FakeWorld::Sleep(uint32_t milliseconds) {
  Enter({Call::Sleep, {}, {milliseconds}});
  // No real sleep happens. The total lets a test check a retry or back-off schedule instantly.
  sleptMilliseconds += milliseconds;
}

Win32Bool FakeWorld::DeviceIoControl(Handle device, uint32_t ioControlCode, void* inBuffer, uint32_t inBufferSize,
                                     void* outBuffer, uint32_t outBufferSize, uint32_t* bytesReturned, void*) {
  // The first four input bytes are logged as well. For hub requests they are the connection index,
  // so a predicate fault can single out one port.
  const uint32_t inIndex = (inBuffer && inBufferSize >= 4) ? Load32(inBuffer, 0) : 0;
  if (Enter({Call::DeviceIoControl, {}, {ioControlCode, inBufferSize, outBufferSize, inIndex}})) return 0;
  const OpenFile* file = FileOf(device);
  if (file == nullptr) return Fail(kErrorInvalidHandle);
  // The bytesReturned check comes before the buffer checks, so a call without it fails the same
  // way whatever its buffers are.
  if (bytesReturned == nullptr) return Fail(kErrorInvalidParameter);  // required without an overlapped structure
  *bytesReturned = 0;
  // A null output buffer is allowed only when its size is 0, as for a request that returns
  // nothing.
  if (outBuffer == nullptr && outBufferSize != 0) return Fail(kErrorInvalidParameter);
  // METHOD_BUFFERED: the driver sees a copy of the input and writes into a system buffer.
  std::vector<uint8_t> in(static_cast<const uint8_t*>(inBuffer),
                          static_cast<const uint8_t*>(inBuffer) + (inBuffer ? inBufferSize : 0));
  // The output is assembled in a zeroed private buffer, so fields that a request does not write
  // read as 0. The caller's buffer is written only on success.
  std::vector<uint8_t> out(outBufferSize, 0);
  Win32Bool result = 0;
  switch (file->target) {
    case Target::HostController:
      result = ControllerRequest(file->key, ioControlCode, out.data(), outBufferSize, bytesReturned);
      break;
    case Target::Hub:
      result = HubRequest(file->key, ioControlCode, in.data(), static_cast<uint32_t>(in.size()), out.data(),
                          outBufferSize, bytesReturned);
      break;
    // HID collections answer no ioctl here; they are reached only through the HidD_ and HidP_
    // calls.
    case Target::HidCollection:
      result = Fail(kErrorInvalidFunction);
      break;
  }
  // A faulty driver may report more than the buffer holds; only the buffer is ever written.
  if (result && *bytesReturned > 0) std::memcpy(outBuffer, out.data(), std::min(*bytesReturned, outBufferSize));
  return result;
}

Win32Bool FakeWorld::ControllerRequest(const std::u16string& path, uint32_t code, uint8_t* out, uint32_t outSize,
                                       uint32_t* bytesReturned) {
  // The root hub name is the only request a host controller answers.
  if (code != usb::kIoctlGetRootHubName) return Fail(kErrorInvalidFunction);
  auto legacy = legacyControllerNames.find(path);
  // The key comes from CreateFileW, which stored it in one of the two maps. The legacy map is
  // tried first, and at() finds the interface otherwise.
  const size_t index = legacy != legacyControllerNames.end() ? legacy->second : controllerInterfaces.at(path);
  const HostController& controller = hostControllers[index];
  // answersRootHubName lets a test make a controller that opens but then fails the name request.
  if (!controller.answersRootHubName) return Fail(kErrorGenFailure);
  // The size is checked before the name is written, which keeps WriteNameRecord's subtraction in
  // range. A buffer that holds the fixed part but not the whole name gets a truncated name and the
  // full ActualLength.
  if (outSize < rhn::kSize) return Fail(kErrorInvalidParameter);
  *bytesReturned = WriteNameRecord(out, outSize, rhn::kActualLength, rhn::kName, controller.rootHubName);
  return 1;
}

Win32Bool FakeWorld::HubRequest(const std::u16string& hubName, uint32_t code, const uint8_t* in, uint32_t inSize,
                                uint8_t* out, uint32_t outSize, uint32_t* bytesReturned) {
  // The hub key comes from CreateFileW, so at() finds it as long as the hub has not been removed
  // from the model.
  const Hub& hub = hubs.at(hubName);
  // Reads the 1-based connection index from the first four input bytes. Input that is too short,
  // an index of 0 or one past the last port all give null, which each request reports as invalid
  // parameter.
  auto portFor = [&](uint32_t* connectionIndex) -> const Port* {
    if (inSize < 4) return nullptr;
    *connectionIndex = Load32(in, 0);
    if (*connectionIndex == 0 || *connectionIndex > hub.ports.size()) return nullptr;
    return &hub.ports[*connectionIndex - 1];
  };
  uint32_t connectionIndex = 0;

  switch (code) {
    case usb::kIoctlGetNodeInformation: {
      // answersNodeInformation lets a test make a hub that opens but fails this first query.
      if (!hub.answersNodeInformation) return Fail(kErrorGenFailure);
      // Both buffers must hold the whole node information record; either one too short gives
      // insufficient buffer.
      if (inSize < ni::kSize || outSize < ni::kSize) return Fail(kErrorInsufficientBuffer);
      out[ni::kNodeType] = 0;  // UsbHub
      out[ni::kDescriptorLength] = 9;
      out[ni::kDescriptorType] = 0x29;
      // The port count is cut to one byte, as the hub descriptor field is one byte wide.
      out[ni::kNumberOfPorts] = static_cast<uint8_t>(hub.ports.size());
      Store16(out, ni::kHubCharacteristics, 0x0009);
      out[ni::kPowerOnToPowerGood] = 50;
      out[ni::kHubControlCurrent] = 100;
      out[ni::kHubIsBusPowered] = 0;
      *bytesReturned = ni::kSize;
      return 1;
    }
    case usb::kIoctlGetNodeConnectionInformationEx:
    case usb::kIoctlGetNodeConnectionInformation: {
      // The two requests share one answer and differ only in the speed byte. A hub that rejects
      // the Ex request makes the caller fall back to the older one.
      const bool newer = code == usb::kIoctlGetNodeConnectionInformationEx;
      if (newer && hub.rejectsConnectionInformationEx) return Fail(kErrorInvalidFunction);
      // The buffer size is checked before the port, so a short buffer gives insufficient buffer
      // even when the index is also bad.
      if (outSize < ci::kFixedSize) return Fail(kErrorInsufficientBuffer);
      const Port* port = portFor(&connectionIndex);
      if (port == nullptr) return Fail(kErrorInvalidParameter);
      // The port-level switch lets a test fail one port while its neighbours still answer.
      if (!port->answersConnectionInformation) return Fail(kErrorGenFailure);
      Store32(out, ci::kConnectionIndex, connectionIndex);
      std::memcpy(out + ci::kDeviceDescriptor, port->deviceDescriptor.data(), dd::kSize);
      out[ci::kCurrentConfigurationValue] = port->connectionStatus == usb::kDeviceConnected ? 1 : 0;
      // The Ex record reports the modelled speed. The older record holds a LowSpeed flag instead,
      // so a speed of 0 gives 1 and any other speed gives 0.
      out[ci::kSpeed] = newer ? port->speed : (port->speed == 0 ? 1 : 0);  // the older record: LowSpeed
      // A port reports a hub exactly when attachedHub names a child hub; AttachDevice clears that
      // name.
      out[ci::kDeviceIsHub] = port->attachedHub.empty() ? 0 : 1;
      Store16(out, ci::kDeviceAddress, port->deviceAddress);
      // Writes only as many pipe entries as fit after the fixed part. With a buffer of exactly the
      // fixed size, a port with one open pipe reports 0 pipes.
      const uint32_t pipes = std::min<uint32_t>(port->openPipes, (outSize - ci::kFixedSize) / ci::kPipeInfoSize);
      Store32(out, ci::kNumberOfOpenPipes, pipes);
      Store32(out, ci::kConnectionStatus, port->connectionStatus);
      for (uint32_t pipe = 0; pipe < pipes; ++pipe) {
        uint8_t* entry = out + ci::kPipeList + pipe * ci::kPipeInfoSize;  // an interrupt-in endpoint descriptor
        entry[0] = 7;
        entry[1] = 5;
        // Each pipe gets the next IN endpoint address, so pipe 0 is 0x81 and pipe 1 is 0x82. The
        // following fields give a maximum packet size of 8 and an interval of 10.
        entry[2] = static_cast<uint8_t>(0x81 + pipe);
        entry[3] = 3;
        Store16(entry, 4, 8);
        entry[6] = 10;
      }
      *bytesReturned = static_cast<uint32_t>(ci::kFixedSize + pipes * ci::kPipeInfoSize);
      return 1;
    }
    case usb::kIoctlGetNodeConnectionName: {
      if (outSize < cn::kSize) return Fail(kErrorInsufficientBuffer);
      const Port* port = portFor(&connectionIndex);
      if (port == nullptr) return Fail(kErrorInvalidParameter);
      // answersConnectionName lets a test fail only the name request on a port that otherwise
      // answers.
      if (!port->answersConnectionName) return Fail(kErrorGenFailure);
      Store32(out, cn::kConnectionIndex, connectionIndex);
      *bytesReturned = WriteNameRecord(out, outSize, cn::kActualLength, cn::kName, port->attachedHub);
      return 1;
    }
    case usb::kIoctlGetDescriptorFromNodeConnection: {
      // Input and output must each hold at least the setup header that precedes the descriptor
      // data.
      if (inSize < dr::kData || outSize < dr::kData) return Fail(kErrorInsufficientBuffer);
      const Port* port = portFor(&connectionIndex);
      if (port == nullptr) return Fail(kErrorInvalidParameter);
      // Only connected ports answer. An empty port fails as if the device had stalled.
      if (port->connectionStatus != usb::kDeviceConnected) return Fail(kErrorGenFailure);
      // Only the standard device-to-host GET_DESCRIPTOR setup is accepted; any other request type
      // or request fails.
      if (in[dr::kRequestType] != 0x80 || in[dr::kRequest] != 6) return Fail(kErrorInvalidParameter);
      const uint16_t value = Load16(in, dr::kValue), index = Load16(in, dr::kIndex), length = Load16(in, dr::kLength);
      std::vector<uint8_t> descriptor;
      // Descriptors that a test adds are keyed by value in the high 16 bits and index in the low
      // 16 bits. For example, value 0x0200 with index 0 gives the key 0x02000000.
      auto it = port->descriptors.find((uint32_t{value} << 16) | index);
      if (it != port->descriptors.end())
        descriptor = it->second;
      else if (value == 0x0100 && index == 0)
        descriptor.assign(port->deviceDescriptor.begin(), port->deviceDescriptor.end());
      else
        return Fail(kErrorGenFailure);  // the device stalls
      // The setup header is echoed so that the caller finds its request at the start of the
      // output, followed by the data.
      std::memcpy(out, in, dr::kData);  // the header comes back as it went out
      // The data is limited by the descriptor's own length, by wLength and by the room left after
      // the header. For an 18-byte descriptor with wLength 8, 8 bytes are copied and the count is
      // kData + 8.
      const size_t data = std::min<size_t>({descriptor.size(), length, outSize - dr::kData});
      std::memcpy(out + dr::kData, descriptor.data(), data);
      *bytesReturned = port->descriptorBytesReturned.value_or(static_cast<uint32_t>(dr::kData + data));
      return 1;
    }
    case usb::kIoctlGetNodeConnectionDriverKeyName: {
      if (outSize < cn::kSize) return Fail(kErrorInsufficientBuffer);
      const Port* port = portFor(&connectionIndex);
      if (port == nullptr) return Fail(kErrorInvalidParameter);
      // The driver key is served only for connected ports whose driver key answers are switched
      // on.
      if (port->connectionStatus != usb::kDeviceConnected || !port->answersDriverKey) return Fail(kErrorGenFailure);
      Store32(out, cn::kConnectionIndex, connectionIndex);
      *bytesReturned = WriteNameRecord(out, outSize, cn::kActualLength, cn::kName, port->driverKey);
      return 1;
    }
    default:
      return Fail(kErrorInvalidFunction);
  }
}

// ---------------------------------------------------------------- setupapi

DeviceInfoSet FakeWorld::SetupDiGetClassDevsW(const Guid* classGuid, const char16_t* enumerator, void*,
                                              uint32_t flags) {
  // The enumerator and the first word of the class GUID are logged so that a fault can target one
  // kind of enumeration.
  if (Enter({Call::SetupDiGetClassDevsW,
             enumerator ? std::u16string(enumerator) : std::u16string(),
             {flags, classGuid ? classGuid->Data1 : 0}}))
    return InvalidHandleValue();
  OpenSet set{};
  // Interface mode: the members are positions in interfaces whose class matches, in the order they
  // were added. The list is taken once here, so interfaces added later are not seen by this set.
  if ((flags & kDigcfDeviceInterface) != 0 && classGuid != nullptr) {
    set.ofInterfaces = true;
    set.interfaceClass = *classGuid;
    for (size_t i = 0; i < interfaces.size(); ++i)
      if (interfaces[i].interfaceClass == *classGuid) set.members.push_back(i);
  } else if ((flags & kDigcfAllClasses) != 0 && classGuid == nullptr) {
    // Every present node, or those of one enumerator.
    const std::u16string wanted = enumerator ? std::u16string(enumerator) : std::u16string();
    // Node mode: the members are positions in deviceNodes, present nodes only. An empty or null
    // enumerator keeps them all, and any other enumerator is compared ignoring ASCII case.
    for (size_t i = 0; i < deviceNodes.size(); ++i)
      if (deviceNodes[i].present && (wanted.empty() || base::SameIgnoringAsciiCase(deviceNodes[i].enumerator, wanted)))
        set.members.push_back(i);
  } else {
    SetError(kErrorInvalidParameter);  // setup classes are not modelled
    return InvalidHandleValue();
  }
  // Sets share the token space with file handles, so passing a set to CloseHandle, or a handle to
  // a SetupDi call, fails with invalid handle.
  const uintptr_t token = NewToken();
  openSets_[token] = std::move(set);
  return reinterpret_cast<DeviceInfoSet>(token);
}

Win32Bool FakeWorld::SetupDiEnumDeviceInterfaces(DeviceInfoSet set, DeviceInfoData* deviceInfoData,
                                                 const Guid* interfaceClassGuid, uint32_t memberIndex,
                                                 DeviceInterfaceData* deviceInterfaceData) {
  // The member index and the caller's cbSize are logged, which lets a fault end an enumeration at
  // a chosen member.
  if (Enter({Call::SetupDiEnumDeviceInterfaces,
             {},
             {memberIndex, deviceInterfaceData ? deviceInterfaceData->cbSize : 0}}))
    return 0;
  auto it = openSets_.find(reinterpret_cast<uintptr_t>(set));
  if (it == openSets_.end()) return Fail(kErrorInvalidHandle);
  // Only the form without a device filter and with a class GUID is modelled; all other forms give
  // invalid parameter.
  if (deviceInfoData != nullptr || interfaceClassGuid == nullptr) return Fail(kErrorInvalidParameter);
  // cbSize must equal the structure size exactly, as in the Win32 API. Anything else gives invalid
  // user buffer.
  if (deviceInterfaceData == nullptr || deviceInterfaceData->cbSize != sizeof(DeviceInterfaceData))
    return Fail(kErrorInvalidUserBuffer);
  // Enumerating a node set, asking with a different class or running past the last member all give
  // no more items, which is what ends a caller's enumeration loop.
  if (!it->second.ofInterfaces || !(*interfaceClassGuid == it->second.interfaceClass) ||
      memberIndex >= it->second.members.size())
    return Fail(kErrorNoMoreItems);
  deviceInterfaceData->InterfaceClassGuid = *interfaceClassGuid;
  deviceInterfaceData->Flags = kSpintActive;
  // Reserved carries the interface's position plus one, so 0 never denotes a valid entry.
  // SetupDiGetDeviceInterfaceDetailW reads it back to find the path.
  deviceInterfaceData->Reserved = it->second.members[memberIndex] + 1;
  return 1;
}

Win32Bool FakeWorld::SetupDiGetDeviceInterfaceDetailW(DeviceInfoSet set, DeviceInterfaceData* deviceInterfaceData,
                                                      DeviceInterfaceDetailDataW* detail, uint32_t detailSize,
                                                      uint32_t* requiredSize, DeviceInfoData* deviceInfoData) {
  if (Enter({Call::SetupDiGetDeviceInterfaceDetailW, {}, {detailSize, detail ? detail->cbSize : 0}})) return 0;
  auto it = openSets_.find(reinterpret_cast<uintptr_t>(set));
  if (it == openSets_.end()) return Fail(kErrorInvalidHandle);
  // Only the form without DeviceInfoData is modelled.
  if (deviceInfoData != nullptr) return Fail(kErrorInvalidParameter);
  // Reserved is checked against the global interfaces list rather than the set's members, so it
  // only has to name an interface that exists.
  if (deviceInterfaceData == nullptr || deviceInterfaceData->cbSize != sizeof(DeviceInterfaceData) ||
      deviceInterfaceData->Reserved == 0 || deviceInterfaceData->Reserved > interfaces.size())
    return Fail(kErrorInvalidParameter);
  const DeviceInterface& entry = interfaces[deviceInterfaceData->Reserved - 1];
  // The size counts the fixed part up to the path plus the path and its terminator in UTF-16. The
  // caller first asks with no buffer, then allocates this many bytes.
  const uint32_t needed = static_cast<uint32_t>(kDetailPathOffset + (entry.path.size() + 1) * 2);
  // The sizing call: a null detail must come with a size of 0. It reports the size and fails with
  // insufficient buffer, as the Win32 two-call pattern expects.
  if (detail == nullptr) {
    if (detailSize != 0) return Fail(kErrorInvalidUserBuffer);
    if (requiredSize) *requiredSize = needed;
    return Fail(kErrorInsufficientBuffer);
  }
  // cbSize must be the size of the fixed structure, not of the buffer that was allocated.
  if (detail->cbSize != sizeof(DeviceInterfaceDetailDataW)) return Fail(kErrorInvalidUserBuffer);
  if (detailSize < needed) {
    if (requiredSize) *requiredSize = needed;
    return Fail(kErrorInsufficientBuffer);
  }
  // An unreadable detail fails only after the size checks pass, so the sizing call succeeds and
  // the read that follows fails.
  if (!entry.detailReadable) return Fail(kErrorGenFailure);
  auto* bytes = reinterpret_cast<uint8_t*>(detail);
  // The path and its terminator are written at the path offset in the caller's buffer, one UTF-16
  // unit at a time.
  for (size_t i = 0; i <= entry.path.size(); ++i)
    Store16(bytes, kDetailPathOffset + i * 2, i < entry.path.size() ? static_cast<uint16_t>(entry.path[i]) : 0);
  if (requiredSize) *requiredSize = needed;
  return 1;
}

Win32Bool FakeWorld::SetupDiDestroyDeviceInfoList(DeviceInfoSet set) {
  if (Enter({Call::SetupDiDestroyDeviceInfoList, {}, {}})) return 0;
  // Erasing the set also drops any pending install functions and read counters kept for it.
  // Destroying a set twice fails the second time.
  return openSets_.erase(reinterpret_cast<uintptr_t>(set)) ? 1 : Fail(kErrorInvalidHandle);
}

Win32Bool FakeWorld::SetupDiEnumDeviceInfo(DeviceInfoSet set, uint32_t memberIndex, DeviceInfoData* deviceInfoData) {
  if (Enter({Call::SetupDiEnumDeviceInfo, {}, {memberIndex, deviceInfoData ? deviceInfoData->cbSize : 0}})) return 0;
  auto it = openSets_.find(reinterpret_cast<uintptr_t>(set));
  if (it == openSets_.end()) return Fail(kErrorInvalidHandle);
  if (deviceInfoData == nullptr || deviceInfoData->cbSize != sizeof(DeviceInfoData))
    return Fail(kErrorInvalidUserBuffer);
  // An index past the end gives no more items, which ends the caller's loop; for an empty set that
  // happens on the first call.
  if (memberIndex >= it->second.members.size()) return Fail(kErrorNoMoreItems);
  const size_t member = it->second.members[memberIndex];
  // For a node set the DevInst is the node's position plus one, the same numbering that NodeOf and
  // the CM_ calls use.
  DevInst devInst = static_cast<DevInst>(member + 1);
  if (it->second.ofInterfaces) {  // the node that exposes the interface; 0x7FFF0000 + n when none is known
    const DeviceInterface& entry = interfaces[member];
    // A DevInst from this range is larger than deviceNodes.size() in any world smaller than that,
    // so NodeOf and the CM_ calls reject it as an unknown node.
    devInst = 0x7FFF0000u + static_cast<DevInst>(member);
    // The loop does not break, so if several nodes share the instance ID the last one wins.
    // Whether the node is present is not checked here.
    for (size_t n = 0; n < deviceNodes.size(); ++n)
      if (!entry.deviceInstance.empty() && base::SameIgnoringAsciiCase(deviceNodes[n].instanceId, entry.deviceInstance))
        devInst = static_cast<DevInst>(n + 1);
  }
  deviceInfoData->ClassGuid = Guid{};
  deviceInfoData->DevInst = devInst;
  // Reserved carries the member index plus one, and nothing in the shown calls reads it back.
  deviceInfoData->Reserved = memberIndex + 1;
  return 1;
}

// Resolves a set and DevInst to a node and sets the last error when it cannot. Callers must return
// 0 themselves, because NodeOf does not count a call or apply faults.
DeviceNode* FakeWorld::NodeOf(DeviceInfoSet set, const DeviceInfoData* deviceInfoData, OpenSet** openSet) {
  auto it = openSets_.find(reinterpret_cast<uintptr_t>(set));
  if (it == openSets_.end()) {
    SetError(kErrorInvalidHandle);
    return nullptr;
  }
  // DevInst must be a node's position plus one. Values from the range above the node count used
  // for unlinked interfaces, and 0, are rejected here.
  if (deviceInfoData == nullptr || deviceInfoData->cbSize != sizeof(DeviceInfoData) || deviceInfoData->DevInst == 0 ||
      deviceInfoData->DevInst > deviceNodes.size()) {
    SetError(kErrorInvalidParameter);
    return nullptr;
  }
  // openSet is optional. The install methods need it to keep per-set state, and the property
  // getters pass nothing.
  if (openSet) *openSet = &it->second;
  return &deviceNodes[deviceInfoData->DevInst - 1];
}

Win32Bool FakeWorld::SetupDiGetDeviceRegistryPropertyW(DeviceInfoSet set, DeviceInfoData* deviceInfoData,
                                                       uint32_t property, uint32_t* propertyRegDataType,
                                                       uint8_t* propertyBuffer, uint32_t propertyBufferSize,
                                                       uint32_t* requiredSize) {
  if (Enter({Call::SetupDiGetDeviceRegistryPropertyW,
             {},
             {property, propertyBufferSize, deviceInfoData ? deviceInfoData->DevInst : 0}}))
    return 0;
  DeviceNode* node = NodeOf(set, deviceInfoData);
  if (node == nullptr) return 0;
  std::u16string value;  // REG_SZ with its terminator, or REG_MULTI_SZ with its final empty string
  uint32_t type = 1;
  // Only the driver key and the hardware IDs are modelled. Any other property, or an empty value,
  // fails with invalid data, as an absent property would.
  if (property == kSpdrpDriver) {
    if (node->driverKey.empty()) return Fail(kErrorInvalidData);
    value = node->driverKey;
    value += u'\0';
  } else if (property == kSpdrpHardwareId) {
    if (node->hardwareIds.empty()) return Fail(kErrorInvalidData);
    // Each ID gets its own terminator, and a final empty string closes the list. The IDs A and BC
    // give A\0BC\0\0, which is 6 units or 12 bytes.
    for (const std::u16string& id : node->hardwareIds) {
      value += id;
      value += u'\0';
    }
    value += u'\0';
    type = 7;
  } else {
    return Fail(kErrorInvalidData);
  }
  const uint32_t bytes = static_cast<uint32_t>(value.size() * 2);
  // The required size is in bytes and is reported even when the call then fails, so a size query
  // with a null buffer and size 0 learns it.
  if (requiredSize) *requiredSize = bytes;
  // A null buffer with a size of 0 is the size query. Since every value has at least one
  // terminator it falls through to insufficient buffer below.
  if (propertyBuffer == nullptr && propertyBufferSize != 0) return Fail(kErrorInvalidUserBuffer);
  if (propertyBufferSize < bytes) return Fail(kErrorInsufficientBuffer);
  for (size_t i = 0; i < value.size(); ++i) Store16(propertyBuffer, i * 2, static_cast<uint16_t>(value[i]));
  // The data type is reported only on success: 1 for the single string and 7 for the list, as set
  // above.
  if (propertyRegDataType) *propertyRegDataType = type;
  return 1;
}

Win32Bool FakeWorld::SetupDiGetDeviceInstanceIdW(DeviceInfoSet set, DeviceInfoData* deviceInfoData,
                                                 char16_t* deviceInstanceId, uint32_t deviceInstanceIdSize,
                                                 uint32_t* requiredSize) {
  if (Enter({Call::SetupDiGetDeviceInstanceIdW,
             {},
             {deviceInstanceIdSize, deviceInfoData ? deviceInfoData->DevInst : 0}}))
    return 0;
  DeviceNode* node = NodeOf(set, deviceInfoData);
  if (node == nullptr) return 0;
  // Counted in characters including the terminator, unlike CM_Get_Device_ID_Size, which leaves the
  // terminator out.
  const uint32_t needed = static_cast<uint32_t>(node->instanceId.size() + 1);
  if (requiredSize) *requiredSize = needed;
  // A null buffer of any size is treated as too small, so the size query still returns the
  // required size.
  if (deviceInstanceId == nullptr || deviceInstanceIdSize < needed) return Fail(kErrorInsufficientBuffer);
  std::copy(node->instanceId.begin(), node->instanceId.end(), deviceInstanceId);
  deviceInstanceId[node->instanceId.size()] = u'\0';
  return 1;
}

Win32Bool FakeWorld::SetupDiSetClassInstallParamsW(DeviceInfoSet set, DeviceInfoData* deviceInfoData,
                                                   ClassInstallHeader* classInstallParams,
                                                   uint32_t classInstallParamsSize) {
  if (Enter({Call::SetupDiSetClassInstallParamsW,
             {},
             {classInstallParamsSize, deviceInfoData ? deviceInfoData->DevInst : 0}}))
    return 0;
  OpenSet* openSet = nullptr;
  DeviceNode* node = NodeOf(set, deviceInfoData, &openSet);
  if (node == nullptr) return 0;
  // The header's cbSize must be the header size, while the total size passed must be the size of
  // the full property-change structure.
  if (classInstallParams == nullptr || classInstallParams->cbSize != sizeof(ClassInstallHeader))
    return Fail(kErrorInvalidUserBuffer);
  if (classInstallParams->InstallFunction != kDifPropertyChange || classInstallParamsSize != sizeof(PropChangeParams))
    return Fail(kErrorInvalidParameter);
  const auto* change = reinterpret_cast<const PropChangeParams*>(classInstallParams);
  // Only a property change of the config-specific kind for the current profile is modelled, which
  // is the shape of a device restart request.
  if (change->StateChange != kDicsPropChange || change->Scope != kDicsFlagConfigSpecific || change->HwProfile != 0)
    return Fail(kErrorInvalidParameter);
  // Lets a test make a node that refuses to be restarted.
  if (!node->acceptsPropertyChange) return Fail(kErrorInvalidParameter);
  // The request is remembered per set and per DevInst, and a second call overwrites it. The class
  // installer accepts only a function that was set here on the same set.
  openSet->pendingInstallFunction[deviceInfoData->DevInst] = kDifPropertyChange;
  return 1;
}

Win32Bool FakeWorld::SetupDiCallClassInstaller(uint32_t installFunction, DeviceInfoSet set,
                                               DeviceInfoData* deviceInfoData) {
  if (Enter({Call::SetupDiCallClassInstaller, {}, {installFunction, deviceInfoData ? deviceInfoData->DevInst : 0}}))
    return 0;
  OpenSet* openSet = nullptr;
  DeviceNode* node = NodeOf(set, deviceInfoData, &openSet);
  if (node == nullptr) return 0;
  auto pending = openSet->pendingInstallFunction.find(deviceInfoData->DevInst);
  // Without matching params set first on this set, the installer fails. Calling the installer
  // alone is not enough.
  if (pending == openSet->pendingInstallFunction.end() || pending->second != installFunction)
    return Fail(kErrorInvalidParameter);
  // restartedDevices records each successful restart in order, and a second call for the same node
  // adds it again. The pending entry is kept, so repeating the call restarts again.
  restartedDevices.push_back(node->instanceId);
  // Starts, or restarts, the read counter that SetupDiGetDeviceInstallParamsW walks through
  // installFlagsAfterChange.
  openSet->installReads[deviceInfoData->DevInst] = 0;
  return 1;
}

Win32Bool FakeWorld::SetupDiGetDeviceInstallParamsW(DeviceInfoSet set, DeviceInfoData* deviceInfoData,
                                                    DeviceInstallParamsW* deviceInstallParams) {
  if (Enter({Call::SetupDiGetDeviceInstallParamsW,
             {},
             {deviceInstallParams ? deviceInstallParams->cbSize : 0, deviceInfoData ? deviceInfoData->DevInst : 0}}))
    return 0;
  OpenSet* openSet = nullptr;
  DeviceNode* node = NodeOf(set, deviceInfoData, &openSet);
  if (node == nullptr) return 0;
  if (deviceInstallParams == nullptr || deviceInstallParams->cbSize != sizeof(DeviceInstallParamsW))
    return Fail(kErrorInvalidUserBuffer);
  uint32_t flags = 0;
  auto reads = openSet->installReads.find(deviceInfoData->DevInst);
  // Before the installer has run on this set, or when the node has no script, the flags read as 0.
  if (reads != openSet->installReads.end() && !node->installFlagsAfterChange.empty())
    flags = node->installFlagsAfterChange[std::min(reads->second++, node->installFlagsAfterChange.size() - 1)];
  *deviceInstallParams = DeviceInstallParamsW{};
  deviceInstallParams->cbSize = sizeof(DeviceInstallParamsW);
  deviceInstallParams->Flags = flags;
  return 1;
}

// ---------------------------------------------------------------- cfgmgr32

std::vector<std::u16string> FakeWorld::ChildrenOf(std::u16string_view instanceId) const {
  // Present nodes whose parent matches ignoring ASCII case, in deviceNodes order. Absent children
  // are left out of both the list size and the list.
  std::vector<std::u16string> children;
  for (const DeviceNode& node : deviceNodes)
    if (node.present && base::SameIgnoringAsciiCase(node.parent, instanceId)) children.push_back(node.instanceId);
  return children;
}

ConfigRet FakeWorld::CM_Get_Parent(DevInst* parent, DevInst devInst, uint32_t) {
  // A fault makes the call return no such devnode, since the CM_ calls return a status instead of
  // setting the last error.
  if (Enter({Call::CM_Get_Parent, {}, {devInst}})) return kCrNoSuchDevNode;
  if (parent == nullptr) return kCrInvalidPointer;
  // DevInst uses the same position-plus-one numbering as NodeOf, and the node's own presence is
  // not checked.
  if (devInst == 0 || devInst > deviceNodes.size()) return kCrInvalidDevNode;
  const std::u16string& parentId = deviceNodes[devInst - 1].parent;
  // An empty parent, as a root has, matches no node, so the call reports no such devnode.
  for (size_t n = 0; n < deviceNodes.size(); ++n)
    if (!parentId.empty() && base::SameIgnoringAsciiCase(deviceNodes[n].instanceId, parentId)) {
      *parent = static_cast<DevInst>(n + 1);
      return kCrSuccess;
    }
  return kCrNoSuchDevNode;
}

ConfigRet FakeWorld::CM_Get_Device_ID_Size(uint32_t* length, DevInst devInst, uint32_t) {
  if (Enter({Call::CM_Get_Device_ID_Size, {}, {devInst}})) return kCrInvalidDevNode;
  if (length == nullptr) return kCrInvalidPointer;
  if (devInst == 0 || devInst > deviceNodes.size()) return kCrInvalidDevNode;
  *length = static_cast<uint32_t>(deviceNodes[devInst - 1].instanceId.size());  // without the terminator
  return kCrSuccess;
}

ConfigRet FakeWorld::CM_Get_Device_IDW(DevInst devInst, char16_t* buffer, uint32_t bufferLength, uint32_t) {
  if (Enter({Call::CM_Get_Device_IDW, {}, {devInst, bufferLength}})) return kCrInvalidDevNode;
  if (buffer == nullptr) return kCrInvalidPointer;
  if (devInst == 0 || devInst > deviceNodes.size()) return kCrInvalidDevNode;
  const std::u16string& id = deviceNodes[devInst - 1].instanceId;
  // A buffer of exactly the ID's length is accepted and left without a terminator, as the existing
  // comment below notes; only a shorter one is too small.
  if (bufferLength < id.size()) return kCrBufferSmall;
  std::copy(id.begin(), id.end(), buffer);
  if (bufferLength > id.size()) buffer[id.size()] = u'\0';  // a buffer of exactly the length gets no terminator
  return kCrSuccess;
}

ConfigRet FakeWorld::CM_Get_Device_ID_List_SizeW(uint32_t* length, const char16_t* filter, uint32_t flags) {
  const std::u16string id = filter ? std::u16string(filter) : std::u16string();
  // The filter ID is logged so that a fault can target the children of a single node.
  if (Enter({Call::CM_Get_Device_ID_List_SizeW, id, {flags}})) return kCrInvalidPointer;
  if (length == nullptr) return kCrInvalidPointer;
  if (listSizeLeavesLength) return kCrSuccess;  // Wine's stub
  // Only the bus-relations filter is modelled, and the filter node must be present; otherwise the
  // call reports no such device instance.
  if (flags != kCmGetIdListFilterBusRelations || FindDeviceNode(id) == nullptr) return kCrNoSuchDeviceInstance;
  uint32_t units = 1;  // the closing empty string
  // Counted in char16_t units: each child with its terminator, plus the closing empty string. The
  // children A and BC give 1 + 2 + 3 = 6, and no children give 1.
  for (const std::u16string& child : ChildrenOf(id)) units += static_cast<uint32_t>(child.size() + 1);
  *length = units;
  return kCrSuccess;
}

ConfigRet FakeWorld::CM_Get_Device_ID_ListW(const char16_t* filter, char16_t* buffer, uint32_t bufferLength,
                                            uint32_t flags) {
  const std::u16string id = filter ? std::u16string(filter) : std::u16string();
  if (Enter({Call::CM_Get_Device_ID_ListW, id, {flags, bufferLength}})) return kCrInvalidPointer;
  // An empty buffer counts as an invalid pointer, so a list is never returned into zero units.
  if (buffer == nullptr || bufferLength == 0) return kCrInvalidPointer;
  if (flags != kCmGetIdListFilterBusRelations || FindDeviceNode(id) == nullptr) return kCrNoSuchDeviceInstance;
  // The list is rebuilt from the current model, so if a child appears between the size call and
  // this call the buffer can come back too small.
  std::u16string list;
  for (const std::u16string& child : ChildrenOf(id)) {
    list += child;
    list += u'\0';
  }
  list += u'\0';
  // A buffer larger than the list keeps its tail untouched.
  if (bufferLength < list.size()) return kCrBufferSmall;
  std::copy(list.begin(), list.end(), buffer);
  return kCrSuccess;
}

// ---------------------------------------------------------------- user32

void* FakeWorld::RegisterDeviceNotificationW(Handle recipient, void* notificationFilter, uint32_t flags) {
  const auto* filter = static_cast<const uint8_t*>(notificationFilter);
  // The size and the device type are read from the first eight bytes of the filter before Enter,
  // so they are logged even for calls that fail by fault.
  const uint32_t size = filter ? Load32(filter, 0) : 0;
  const uint32_t type = filter ? Load32(filter, 4) : 0;
  if (Enter({Call::RegisterDeviceNotificationW, {}, {flags, size, type}})) return nullptr;
  // Only window recipients are modelled; a null recipient or filter, or any other flag, gives
  // invalid parameter.
  if (recipient == nullptr || filter == nullptr || flags != kDeviceNotifyWindowHandle) {
    SetError(kErrorInvalidParameter);
    return nullptr;
  }
  // Windows takes a record no smaller than its own type's.
  const bool known = (type == kDbtDevtypDeviceInterface && size >= sizeof(DevBroadcastDeviceInterfaceW)) ||
                     (type == kDbtDevtypHandle && size >= sizeof(DevBroadcastHandle));
  if (!known) {
    SetError(kErrorInvalidData);
    return nullptr;
  }
  // The filter is copied as the caller's size claims, so the record keeps the caller's bytes.
  // Registrations are never erased, so their numbers stay stable.
  registrations.push_back(Registration{recipient, {filter, filter + size}, flags, true});
  // The token encodes the 1-based registration number times 8 above 0x70000, so the first
  // registration gets 0x70008.
  return reinterpret_cast<void*>(uintptr_t{0x70000} + registrations.size() * 8);
}

Win32Bool FakeWorld::UnregisterDeviceNotification(void* notification) {
  if (Enter({Call::UnregisterDeviceNotification, {}, {}})) return 0;
  const uintptr_t token = reinterpret_cast<uintptr_t>(notification);
  // Reverses the encoding. A token that is below the first one or not a multiple of 8 maps to 0
  // and is rejected.
  const size_t number = token >= 0x70008 && token % 8 == 0 ? (token - 0x70000) / 8 : 0;
  // Inactive registrations fail, so unregistering twice fails the second time.
  if (number == 0 || number > registrations.size() || !registrations[number - 1].active)
    return Fail(kErrorInvalidHandle);
  registrations[number - 1].active = false;
  return 1;
}

// ---------------------------------------------------------------- hid

void FakeWorld::HidD_GetHidGuid(Guid* hidGuid) {
  if (Enter({Call::HidD_GetHidGuid, {}, {}})) return;  // an injected fault leaves the output as it was
  *hidGuid = kHidInterfaceClass;
}

Boolean FakeWorld::HidD_GetAttributes(Handle device, HidAttributes* attributes) {
  if (Enter({Call::HidD_GetAttributes, {}, {}})) return 0;
  HidCollection* collection = HidOf(device);
  // A handle to a controller or hub, or to a closed file, gives invalid handle.
  if (collection == nullptr) return static_cast<Boolean>(Fail(kErrorInvalidHandle));
  if (!collection->answersAttributes) return static_cast<Boolean>(Fail(kErrorGenFailure));
  // Size is set to the structure size on each success.
  attributes->Size = sizeof(HidAttributes);
  attributes->VendorID = collection->vid;
  attributes->ProductID = collection->pid;
  attributes->VersionNumber = collection->version;
  return 1;
}

Boolean FakeWorld::HidD_GetPreparsedData(Handle device, PreparsedData* preparsedData) {
  if (Enter({Call::HidD_GetPreparsedData, {}, {}})) return 0;
  HidCollection* collection = HidOf(device);
  if (collection == nullptr) return static_cast<Boolean>(Fail(kErrorInvalidHandle));
  if (!collection->answersPreparsedData) return static_cast<Boolean>(Fail(kErrorGenFailure));
  const uintptr_t token = NewToken();
  // The token remembers the collection's position at the time of the call. HidP_GetCaps reads that
  // position back without comparing paths.
  openPreparsed_[token] = static_cast<size_t>(collection - hidCollections.data());
  *preparsedData = reinterpret_cast<PreparsedData>(token);
  return 1;
}

Boolean FakeWorld::HidD_FreePreparsedData(PreparsedData preparsedData) {
  if (Enter({Call::HidD_FreePreparsedData, {}, {}})) return 0;
  // Each token is freed once; a second free gives invalid handle.
  return openPreparsed_.erase(reinterpret_cast<uintptr_t>(preparsedData))
             ? 1
             : static_cast<Boolean>(Fail(kErrorInvalidHandle));
}

NtStatus FakeWorld::HidP_GetCaps(PreparsedData preparsedData, HidpCaps* capabilities) {
  // HidP_GetCaps returns a status code instead of a BOOL, so a fault shows up as invalid preparsed
  // data, although Enter has also set the last error.
  if (Enter({Call::HidP_GetCaps, {}, {}})) return kHidpStatusInvalidPreparsedData;
  auto it = openPreparsed_.find(reinterpret_cast<uintptr_t>(preparsedData));
  if (it == openPreparsed_.end() || it->second >= hidCollections.size()) return kHidpStatusInvalidPreparsedData;
  const HidCollection& collection = hidCollections[it->second];
  if (!collection.answersCaps) return kHidpStatusInvalidPreparsedData;
  *capabilities = HidpCaps{};
  capabilities->Usage = collection.usage;
  capabilities->UsagePage = collection.usagePage;
  capabilities->InputReportByteLength = collection.inputReportLength;
  capabilities->OutputReportByteLength = collection.outputReportLength;
  capabilities->FeatureReportByteLength = collection.featureReportLength;
  capabilities->NumberLinkCollectionNodes = 1;
  return kHidpStatusSuccess;
}

Boolean FakeWorld::Transfer(Call call, Handle device, void* reportBuffer, uint32_t reportBufferLength) {
  // The four report calls share this body, and the log records the buffer length for each of them.
  if (Enter({call, {}, {reportBufferLength}})) return 0;
  HidCollection* collection = HidOf(device);
  if (collection == nullptr) return static_cast<Boolean>(Fail(kErrorInvalidHandle));
  if (reportBuffer == nullptr || reportBufferLength == 0) return static_cast<Boolean>(Fail(kErrorInvalidParameter));
  auto* bytes = static_cast<uint8_t*>(reportBuffer);
  const bool sets = call == Call::HidD_SetFeature || call == Call::HidD_SetOutputReport;
  // Set calls are recorded before any check with accepted false, so a test sees every attempt the
  // code made, rejected ones included, with the bytes that were sent.
  if (sets)
    reportTransfers.push_back(ReportTransfer{call, collection->path, {bytes, bytes + reportBufferLength}, false});
  if (!collection->acceptsReports) return static_cast<Boolean>(Fail(kErrorGenFailure));

  // The HID class wants exactly the collection's report length for the kind of report.
  const bool feature = call == Call::HidD_SetFeature || call == Call::HidD_GetFeature;
  const uint16_t expected = feature                              ? collection->featureReportLength
                            : call == Call::HidD_SetOutputReport ? collection->outputReportLength
                                                                 : collection->inputReportLength;
  // A length of 0 means the collection has no report of that kind, so every transfer of that kind
  // fails. Otherwise the buffer must be exactly the report length; a report length of 8 rejects
  // both 7 and 9.
  if (expected == 0 || reportBufferLength != expected) return static_cast<Boolean>(Fail(kErrorInvalidParameter));
  if (sets) {
    // Marks only the transfer recorded above as accepted; the model's report state does not
    // change.
    reportTransfers.back().accepted = true;
    return 1;
  }
  const auto& answers = feature ? collection->featureReports : collection->inputReports;
  // The answer is chosen by the report ID in the caller's first byte. An ID with no answer fails
  // with invalid parameter.
  auto answer = answers.find(bytes[0]);
  if (answer == answers.end()) return static_cast<Boolean>(Fail(kErrorInvalidParameter));
  // The buffer is zeroed and then the answer is copied over it, cut to the buffer's length. With a
  // report length of 8 and a 3-byte answer, bytes 3 to 7 read as 0, and byte 0 becomes the
  // answer's first byte.
  std::memset(bytes, 0, reportBufferLength);
  std::memcpy(bytes, answer->second.data(), std::min<size_t>(answer->second.size(), reportBufferLength));
  return 1;
}

// The get and set wrappers only name the call; Transfer picks the report length from that name.
Boolean FakeWorld::HidD_GetFeature(Handle device, void* reportBuffer, uint32_t reportBufferLength) {
  return Transfer(Call::HidD_GetFeature, device, reportBuffer, reportBufferLength);
}
Boolean FakeWorld::HidD_SetFeature(Handle device, void* reportBuffer, uint32_t reportBufferLength) {
  return Transfer(Call::HidD_SetFeature, device, reportBuffer, reportBufferLength);
}
Boolean FakeWorld::HidD_GetInputReport(Handle device, void* reportBuffer, uint32_t reportBufferLength) {
  return Transfer(Call::HidD_GetInputReport, device, reportBuffer, reportBufferLength);
}
Boolean FakeWorld::HidD_SetOutputReport(Handle device, void* reportBuffer, uint32_t reportBufferLength) {
  return Transfer(Call::HidD_SetOutputReport, device, reportBuffer, reportBufferLength);
}

}  // namespace device_library::fake
