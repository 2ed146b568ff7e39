// The names a file takes when its own is taken: "name.ext", then "name (2).ext", "name (3).ext", …
// The saved session on Windows and on Linux and the run journal's files all number their names so.
#pragma once

#include <string>
#include <string_view>

namespace base {

// The n-th name: `name` itself for n ≤ 1, else " (n)" before its last dot (at its end when it has
// no dot).
std::string NumberedName(std::string_view name, unsigned n);
std::wstring NumberedName(std::wstring_view name, unsigned n);

struct NameAndNumber {
  std::wstring name;
  unsigned n = 1;
  friend bool operator==(const NameAndNumber&, const NameAndNumber&) = default;
};

// The name and number NumberedName was given for `numbered`: " (n)" before the last dot read as n
// where it is as NumberedName writes it (from 2, no leading zero, at most 9 digits, so no overflow);
// any other name is the first of its own.
NameAndNumber NameAndNumberOf(std::wstring_view numbered);

}  // namespace base
