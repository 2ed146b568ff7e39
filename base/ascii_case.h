// ASCII case folding, the rule Windows compares device names and file-system names by at this
// level: A-Z and a-z are one another's case; every other unit stands only for itself (no locale,
// no other letters). For UTF-16 text as char16_t (the device library) and as wchar_t (the program).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace base {

template <typename Char>
constexpr Char AsciiLower(Char c) {
  return c >= Char('A') && c <= Char('Z') ? static_cast<Char>(c - Char('A') + Char('a')) : c;
}

template <typename Char>
constexpr Char AsciiUpper(Char c) {
  return c >= Char('a') && c <= Char('z') ? static_cast<Char>(c - Char('a') + Char('A')) : c;
}

namespace detail {

template <typename Char, Char (*Fold)(Char)>
std::basic_string<Char> Folded(std::basic_string_view<Char> text) {
  std::basic_string<Char> folded(text);
  for (Char& c : folded) c = Fold(c);
  return folded;
}

template <typename Char>
constexpr bool SameIgnoringAsciiCase(std::basic_string_view<Char> a, std::basic_string_view<Char> b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  return true;
}

}  // namespace detail

inline std::u16string AsciiLowered(std::u16string_view text) {
  return detail::Folded<char16_t, AsciiLower<char16_t>>(text);
}
inline std::wstring AsciiLowered(std::wstring_view text) { return detail::Folded<wchar_t, AsciiLower<wchar_t>>(text); }
inline std::u16string AsciiUppered(std::u16string_view text) {
  return detail::Folded<char16_t, AsciiUpper<char16_t>>(text);
}
inline std::wstring AsciiUppered(std::wstring_view text) { return detail::Folded<wchar_t, AsciiUpper<wchar_t>>(text); }

// Equal in full length regardless of the case of A-Z.
constexpr bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b) {
  return detail::SameIgnoringAsciiCase(a, b);
}
constexpr bool SameIgnoringAsciiCase(std::wstring_view a, std::wstring_view b) {
  return detail::SameIgnoringAsciiCase(a, b);
}

}  // namespace base
