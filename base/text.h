// UTF-8 and UTF-16 text. Wide strings hold UTF-16 as Windows does; where wchar_t is wider (the
// native test build) a unit may also hold a whole code point. Neither direction fails: what is
// not well formed becomes U+FFFD, so a damaged text still shows, and never ends it early.
#pragma once

#include <string>
#include <string_view>

namespace base {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string Utf8(std::wstring_view text);

// UTF-8 to UTF-16 (an exception's what(), a file's bytes); each maximal ill-formed part (a stray
// continuation byte, a cut-off sequence, an overlong form, an encoded surrogate, a code point
// beyond U+10FFFF) becomes one U+FFFD.
std::wstring Utf16(std::string_view utf8);

}  // namespace base
