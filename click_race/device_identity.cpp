#include "click_race/device_identity.h"

#include <optional>

#include "base/ascii_case.h"

namespace click_race {
namespace {

using base::AsciiUpper;

int HexValue(wchar_t c) {
  if (c >= L'0' && c <= L'9') return c - L'0';
  c = AsciiUpper(c);
  if (c >= L'A' && c <= L'F') return c - L'A' + 10;
  return -1;
}

bool IsAsciiAlphanumeric(wchar_t c) {
  c = AsciiUpper(c);
  return (c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'Z');
}

bool StartsWithFolded(std::wstring_view text, std::wstring_view upperPrefix) {
  if (text.size() < upperPrefix.size()) return false;
  for (std::size_t i = 0; i < upperPrefix.size(); ++i)
    if (AsciiUpper(text[i]) != upperPrefix[i]) return false;
  return true;
}

// The id after `tag` at the start of `text`: a run of hex digits ending at a non-hex character or
// the end. "VID_"/"PID_" take exactly 4 digits; "VID&"/"PID&" take 4, 6 or 8, the last 4 being the id
// (Bluetooth puts the vendor id's source before it: "VID&0002046d", "VID&02046d", then "PID&b016").
std::optional<std::uint16_t> IdAfterTag(std::wstring_view text, std::size_t tagLength, bool bluetooth) {
  std::size_t digits = 0;
  unsigned value = 0;
  for (std::size_t i = tagLength; i < text.size() && HexValue(text[i]) >= 0; ++i) {
    if (++digits > 8) return std::nullopt;
    value = (value << 4) | static_cast<unsigned>(HexValue(text[i]));
  }
  const bool lengthFits = digits == 4 || (bluetooth && (digits == 6 || digits == 8));
  if (!lengthFits) return std::nullopt;
  return static_cast<std::uint16_t>(value & 0xFFFFu);
}

// Finds "<letter>ID_" or "<letter>ID&" inside `segment` and reads its id.
std::optional<std::uint16_t> FindId(std::wstring_view segment, wchar_t letter, std::size_t& end) {
  const wchar_t underscoreTag[] = {letter, L'I', L'D', L'_', 0};
  const wchar_t ampersandTag[] = {letter, L'I', L'D', L'&', 0};
  for (std::size_t i = 0; i + 4 <= segment.size(); ++i) {
    const std::wstring_view rest = segment.substr(i);
    const bool underscore = StartsWithFolded(rest, underscoreTag);
    if (!underscore && !StartsWithFolded(rest, ampersandTag)) continue;
    // The tag must start a field, not end a longer word.
    if (i > 0 && IsAsciiAlphanumeric(segment[i - 1])) continue;
    end = i + 4;
    return IdAfterTag(rest, 4, !underscore);
  }
  return std::nullopt;
}

// A name ends at its first NUL, so a buffer may be passed with its terminator.
std::wstring_view UpToNul(std::wstring_view name) { return name.substr(0, name.find(L'\0')); }

}  // namespace

DeviceIds ParseDeviceIds(std::wstring_view deviceName) {
  deviceName = UpToNul(deviceName);
  if (deviceName.empty() || deviceName.size() > kMaxDeviceNameLength) return {};
  // Ids sit in the hardware-id segment, between the first and second '#'.
  const std::size_t first = deviceName.find(L'#');
  if (first == std::wstring_view::npos) return {};
  std::wstring_view segment = deviceName.substr(first + 1);
  segment = segment.substr(0, segment.find(L'#'));

  std::size_t afterVendor = 0;
  const std::optional<std::uint16_t> vendor = FindId(segment, L'V', afterVendor);
  if (!vendor) return {};
  std::size_t afterProduct = 0;
  const std::optional<std::uint16_t> product = FindId(segment.substr(afterVendor), L'P', afterProduct);
  if (!product) return {};
  return {*vendor, *product, true};
}

std::wstring DeviceIdsText(DeviceIds ids) {
  if (!ids.valid) return {};
  constexpr wchar_t kDigits[] = L"0123456789ABCDEF";
  std::wstring text(9, L':');
  for (int i = 0; i < 4; ++i) {
    text[3 - i] = kDigits[(ids.vendor >> (4 * i)) & 0xF];
    text[8 - i] = kDigits[(ids.product >> (4 * i)) & 0xF];
  }
  return text;
}

std::wstring NormalizeDeviceName(std::wstring_view deviceName) {
  deviceName = UpToNul(deviceName);
  if (deviceName.empty() || deviceName.size() > kMaxDeviceNameLength) return {};
  std::wstring name(deviceName);
  if (name.starts_with(L"\\??\\")) name[1] = L'\\';
  for (wchar_t& c : name) c = AsciiUpper(c);
  return name;
}

}  // namespace click_race
