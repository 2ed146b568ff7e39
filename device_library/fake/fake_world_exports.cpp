// The fake-world DLL's extra exports over the built-in world.
#include "device_library/fake/fake_world_exports.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "device_library/fake/fake_world_installed.h"
#include "device_library/string_output.h"

using namespace device_library;
using namespace device_library::fake;

extern "C" {

// A null name gives 0 before any lookup, and any exception thrown while building the scenario
// becomes 0, so none leaves this exported C function.
uint8_t DEVICE_LIBRARY_CALL FakeWorldUseScenario(const char16_t* name) {
  try {
    return name && UseBuiltInScenario(name) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int32_t DEVICE_LIBRARY_CALL FakeWorldReportCount(void) {
  // Counts every recorded transfer, accepted or refused, narrowed to int32_t.
  return static_cast<int32_t>(InstalledFakeWorld().reportTransfers.size());
}

int32_t DEVICE_LIBRARY_CALL FakeWorldGetReport(int32_t index, char16_t* pathOut, uint8_t* bytesOut,
                                               uint32_t bytesCapacity, uint8_t* acceptedOut) {
  try {
    const auto& reports = InstalledFakeWorld().reportTransfers;
    // The sign test comes first, so a negative index never reaches the size_t cast.
    if (index < 0 || static_cast<size_t>(index) >= reports.size()) return -1;
    const ReportTransfer& report = reports[static_cast<size_t>(index)];
    WriteStringOutput(pathOut, report.path);
    // Copies at most bytesCapacity bytes but returns the full length. A 72-byte report read into
    // 64 bytes copies 64 and returns 72, which tells the caller the copy was cut.
    if (bytesOut) std::memcpy(bytesOut, report.bytes.data(), std::min<size_t>(report.bytes.size(), bytesCapacity));
    if (acceptedOut) *acceptedOut = report.accepted ? 1 : 0;
    return static_cast<int32_t>(report.bytes.size());
  } catch (...) {
    return -1;
  }
}

// The sum, over every kind of object, of those acquired and not yet released.
int32_t DEVICE_LIBRARY_CALL FakeWorldOpenObjectCount(void) { return InstalledFakeWorld().Open().Total(); }

uint8_t DEVICE_LIBRARY_CALL FakeWorldFailCall(const char16_t* callName, int32_t occurrence, uint32_t error) {
  try {
    if (callName == nullptr || occurrence < 0) return 0;
    std::string name;
    // Each UTF-16 unit is truncated to a char, so only ASCII names reach CallFromName unchanged.
    for (const char16_t* c = callName; *c; ++c) name += static_cast<char>(*c);
    Call call;
    if (!CallFromName(name, &call)) return 0;
    // Occurrence 0 arms a fault that never runs out. Otherwise 1 fails the next call, 2 the one
    // after it, and so on.
    if (occurrence == 0)
      InstalledFakeWorld().FailAlways(call, error);
    else
      InstalledFakeWorld().FailNth(call, static_cast<uint64_t>(occurrence), error);
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // extern "C"
