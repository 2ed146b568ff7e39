// A system message as the program shows it (in an error box, after "could not save"): the
// system's text ends with a full stop and a line break that would read badly inside a sentence.
#pragma once

#include <string>

namespace base {

// Trailing characters below 33 (line breaks, blanks) and trailing full stops removed.
inline std::wstring TrimSystemMessage(std::wstring text) {
  while (!text.empty() && (text.back() < 33 || text.back() == L'.')) text.pop_back();
  return text;
}

}  // namespace base
