/*
 * Converts between UTF-8 and wide text one code point at a time. Each direction first decodes a
 * code point, putting U+FFFD in place of anything ill-formed, then hands it to AppendUtf8 or
 * AppendUtf16 to encode. Neither function reports errors; the replacement is the only trace.
 */
#include "base/text.h"

namespace base {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Two bytes carry 11 bits: U+00E9 gives 0xC0|0x03 and 0x80|0x29, that is C3 A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void AppendUtf16(std::wstring& out, char32_t c) {
  // Only a 16-bit wchar_t needs a pair: U+1F5B1 less 0x10000 is 0xF5B1, giving 0xD800+0x3D and
  // 0xDC00+0x1B1.
  if (c >= 0x10000 && sizeof(wchar_t) == 2) {
    out += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
    out += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
  } else {
    out += static_cast<wchar_t>(c);
  }
}

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

}  // namespace

std::string Utf8(std::wstring_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = static_cast<char32_t>(text[i]);
    // A high surrogate followed by a low one becomes one code point and uses up both units. Any
    // other surrogate becomes U+FFFD, as does a 32-bit unit above U+10FFFF.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(text[++i]) - 0xDC00);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::wstring Utf16(std::string_view utf8) {
  std::wstring out;
  out.reserve(utf8.size());
  std::size_t i = 0;
  while (i < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[i++]);
    if (lead < 0x80) {
      out += static_cast<wchar_t>(lead);
      continue;
    }
    // The sequence's length and the range its second byte must fall in: that range alone rules
    // out overlong forms, encoded surrogates and code points beyond U+10FFFF.
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      AppendUtf16(out, kReplacement);  // a stray continuation byte or a lead no sequence has
      continue;
    }
    // The lead keeps 7 minus length bits of payload: 5 for two bytes, 4 for three, 3 for four.
    char32_t c = lead & (0xFF >> (length + 1));
    std::size_t taken = 1;
    for (; taken < length && i < utf8.size(); ++taken, ++i) {
      const unsigned char byte = static_cast<unsigned char>(utf8[i]);
      // Only the second byte is range-checked; later bytes need only be continuations. A failing
      // byte is not consumed, so it starts the next sequence: "\xE7\xA2z" yields one U+FFFD, then
      // z.
      if (taken == 1 ? (byte < low || byte > high) : !IsContinuation(byte)) break;
      c = (c << 6) | (byte & 0x3F);
    }
    AppendUtf16(out, taken == length ? c : kReplacement);  // a cut-off sequence: one U+FFFD, the rest read anew
  }
  return out;
}

}  // namespace base
