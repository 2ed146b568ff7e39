/*
 * Builds and parses numbered file names. Numbered inserts " (n)" before the last dot, and
 * NameAndNumberOf undoes exactly that. Any text that does not match the written form comes back
 * whole with number 1.
 */
#include "base/numbered_name.h"

#include <algorithm>

namespace base {
namespace {

template <typename Char>
std::basic_string<Char> Numbered(std::basic_string_view<Char> name, unsigned n) {
  std::basic_string<Char> numbered(name);
  if (n <= 1) return numbered;
  const std::string number = " (" + std::to_string(n) + ")";  // ASCII: widened char by char
  // rfind gives npos when there is no dot, and min turns that into the end, so "no extension"
  // becomes "no extension (2)".
  numbered.insert(std::min(name.rfind(Char('.')), name.size()), std::basic_string<Char>(number.begin(), number.end()));
  return numbered;
}

}  // namespace

std::string NumberedName(std::string_view name, unsigned n) { return Numbered(name, n); }
std::wstring NumberedName(std::wstring_view name, unsigned n) { return Numbered(name, n); }

NameAndNumber NameAndNumberOf(std::wstring_view numbered) {
  const NameAndNumber itself{std::wstring(numbered), 1};
  const std::size_t dot = std::min(numbered.rfind(L'.'), numbered.size());
  const std::wstring_view stem = numbered.substr(0, dot);
  if (!stem.ends_with(L')')) return itself;
  const std::size_t open = stem.rfind(L" (");
  if (open == std::wstring_view::npos) return itself;
  // The digits lie between " (" and the final ")": for stem "s (12)", open is 1 and the view takes
  // 2 units from index 3.
  const std::wstring_view digits = stem.substr(open + 2, stem.size() - open - 3);
  if (digits.empty() || digits.size() > 9 || digits.front() == L'0') return itself;
  unsigned n = 0;
  for (const wchar_t c : digits) {
    if (c < L'0' || c > L'9') return itself;
    n = n * 10 + static_cast<unsigned>(c - L'0');
  }
  if (n < 2) return itself;
  return {std::wstring(numbered.substr(0, open)) + std::wstring(numbered.substr(dot)), n};
}

}  // namespace base
