// Device family identification over the platform interface.
#include "device_library/device_family.h"

#include "base/ascii_case.h"
#include "device_library/hid_search.h"

namespace device_library {

namespace {

// Digits of value, most significant first, lower case, exactly `digits` of them.
void AppendHex(std::u16string& text, uint64_t value, int digits) {
  // Shifts run from the top digit down. For example, value 0xB with 4 digits takes shifts 12, 8, 4
  // and 0 and writes "000b". Bits above the requested digits are not written.
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) text += u"0123456789abcdef"[(value >> shift) & 0xF];
}

// Returns -1 for any other character, which is where ParseHexPrefix stops.
int HexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// kAnyFilter is -1, which no uint16_t value can equal, so only the explicit check lets it pass.
bool FilterMatches(int64_t filter, uint16_t value) { return filter == kAnyFilter || filter == value; }

}  // namespace

// Example: Data1 0xA, Data2 0xB, Data3 0xC and Data4 {00 0D 00 00 0E 00 00 0F} give
// "0000000a-000b-000c-000d-00000e00000f".
std::u16string GuidPathText(const Guid& guid) {
  // Data4 as 16, 24 and 24 bits, each most significant byte first: 4 + 6 + 6 digits.
  const uint8_t* d = guid.Data4;
  std::u16string text;
  AppendHex(text, guid.Data1, 8);
  text += u'-';
  AppendHex(text, guid.Data2, 4);
  text += u'-';
  AppendHex(text, guid.Data3, 4);
  text += u'-';
  AppendHex(text, (uint32_t{d[0]} << 8) | d[1], 4);
  text += u'-';
  AppendHex(text, (uint32_t{d[2]} << 16) | (uint32_t{d[3]} << 8) | d[4], 6);
  AppendHex(text, (uint32_t{d[5]} << 16) | (uint32_t{d[6]} << 8) | d[7], 6);
  return text;
}

bool MatchHidInterface(Platform& platform, std::u16string_view hidPath, const Guid& interfaceClass, int64_t vidFilter,
                       int64_t pidFilter, int64_t usagePageFilter, int64_t usageFilter) {
  // The text search comes before any open, and it counts case. A path with an upper-case or
  // foreign class GUID is rejected without the device being touched.
  if (hidPath.find(GuidPathText(interfaceClass)) == std::u16string_view::npos) return false;
  CollectionFacts facts{};
  if (!ReadCollectionFacts(platform, std::u16string(hidPath), &facts)) return false;
  return FilterMatches(vidFilter, facts.vid) && FilterMatches(pidFilter, facts.pid) &&
         FilterMatches(usagePageFilter, facts.usagePage) && FilterMatches(usageFilter, facts.usage);
}

// Any vendor and product are accepted, but only the family's usage page and usage.
bool IsFamilyDevice(Platform& platform, std::u16string_view hidPath) {
  Guid hidGuid{};
  platform.HidD_GetHidGuid(&hidGuid);
  return MatchHidInterface(platform, hidPath, hidGuid, kAnyFilter, kAnyFilter, kFamilyUsagePage, kFamilyUsage);
}

uint32_t ParseHexPrefix(std::u16string_view text) {
  uint32_t value = 0;
  for (char16_t c : text) {
    const int digit = HexDigit(c);
    if (digit < 0) break;
    // Each digit shifts the value four bits left, so past eight digits only the last eight remain.
    value = (value << 4) | static_cast<uint32_t>(digit);
  }
  return value;
}

uint16_t GetPidOfPath(std::u16string_view hidPath) {
  const std::u16string lower = base::AsciiLowered(hidPath);
  const size_t at = lower.find(u"pid_");
  if (at == std::u16string::npos) return 0;
  // Lower-casing first lets "PID_" match as well. Skipping four characters passes over "pid_", and
  // substr stops at the text's end. So "pid_7" gives 7 and "pid_12&3" gives 0x12.
  return static_cast<uint16_t>(ParseHexPrefix(std::u16string_view(lower).substr(at + 4, 4)));
}

bool GetHidIds(Platform& platform, std::u16string_view hidPath, uint16_t* vidOut, uint16_t* pidOut,
               uint16_t* usagePageOut, uint16_t* usageOut) {
  CollectionFacts facts{};
  // The outputs are written only after every query has succeeded, so a failure leaves them
  // untouched.
  if (!ReadCollectionFacts(platform, std::u16string(hidPath), &facts)) return false;
  if (vidOut) *vidOut = facts.vid;
  if (pidOut) *pidOut = facts.pid;
  if (usagePageOut) *usagePageOut = facts.usagePage;
  if (usageOut) *usageOut = facts.usage;
  return true;
}

}  // namespace device_library
