// The case rule of device names (instance ids, interface paths, hub names) as Windows compares
// them: A-Z and a-z are one another's case; every other unit stands only for itself.
#pragma once

#include <string>
#include <string_view>

namespace device_library {

inline char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

inline std::u16string AsciiLowered(std::u16string_view text) {
  std::u16string lowered(text);
  for (char16_t& c : lowered) c = AsciiLower(c);
  return lowered;
}

// Equal in full length regardless of the case of A-Z.
inline bool SameDeviceName(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace device_library
