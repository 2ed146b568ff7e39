// What names an input device: the kernel's bus, vendor, product and version, its name, physical
// path and unique id, and the node it was opened from. Two identical mice differ only in their
// physical path (and their unique id when they have one): that is enough to keep them apart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace evdev {

struct EvdevIdentity {
  std::uint16_t bus = 0, vendor = 0, product = 0, version = 0;
  std::string name, phys, uniq;  // as the kernel gives them; empty when a device has none
  std::string path;              // the node, e.g. /dev/input/event4
  bool operator==(const EvdevIdentity&) const = default;
};

// One line for a person: "0627:0001 QEMU USB Tablet  usb-0000:00:03.0-1/input0  ta-serial".
std::string IdentityLine(const EvdevIdentity& identity);

// The device name the race session's device table compares and reads vendor and product from:
// the ids in the form it parses, then the physical path and the unique id, so that two identical
// mice are two devices and a mouse plugged again into the same port is the same one.
std::wstring SessionDeviceName(const EvdevIdentity& identity);

// The identity as space-separated key=value fields, each value with spaces, control characters
// and '%' written as %XX: "bus=0003 vendor=0627 product=0001 version=0001 path=... phys=... uniq=... name=...".
std::string IdentityFields(const EvdevIdentity& identity);

// Reads what IdentityFields wrote; unknown keys are skipped so later fields can be added. Nothing,
// with `error` saying why, for a field without '=', a malformed id or escape, or a missing id.
std::optional<EvdevIdentity> ParseIdentityFields(std::string_view fields, std::string& error);

}  // namespace evdev
