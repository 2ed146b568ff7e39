/*
 * Tests both conversions against hand-written cases and a round trip. The expected wide text is
 * built with Wide, so the same cases hold whether wchar_t has 16 or 32 bits.
 */
#include "base/text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// Written out unit by unit: where wchar_t has 16 bits a code point above U+FFFF is a pair.
std::wstring Wide(std::initializer_list<char32_t> units) {
  std::wstring text;
  for (char32_t c : units) {
    // This is the converter's pairing rule: with 16-bit units, a code point from U+10000 up is
    // split into a high and a low surrogate.
    if (c >= 0x10000 && sizeof(wchar_t) == 2) {
      text += static_cast<wchar_t>(0xD800 + ((c - 0x10000) >> 10));
      text += static_cast<wchar_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      text += static_cast<wchar_t>(c);
    }
  }
  return text;
}

TEST(TextTest, EncodesUtf8FromWideText) {
  struct Case {
    std::wstring text;
    std::string utf8;
  };
  const Case cases[] = {
      {L"", ""},
      {L"A=left", "A=left"},
      {L"\u00E9", "\xC3\xA9"},
      {L"\u78B0\u649E\u5931\u6557", "\xE7\xA2\xB0\xE6\x92\x9E\xE5\xA4\xB1\xE6\x95\x97"},
      {L"\U0001F5B1", "\xF0\x9F\x96\xB1"},  // a surrogate pair where wchar_t has 16 bits, one unit where 32
      {std::wstring{L'x', static_cast<wchar_t>(0xD800), L'y'}, "x\xEF\xBF\xBDy"},  // unpaired high surrogate
      {std::wstring{static_cast<wchar_t>(0xDC00)}, "\xEF\xBF\xBD"},                // unpaired low surrogate
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8(c.text), c.utf8);
}

TEST(TextTest, DecodesUtf8AndReplacesWhatIsNotWellFormed) {
  struct Case {
    const char* name;
    std::string utf8;
    std::wstring text;
  };
  // Each ill-formed case counts the U+FFFD it yields. A lead outside C2-F4, or a second byte
  // outside its range, ends the sequence after the lead. Each continuation byte that follows is
  // then a stray and gets its own U+FFFD.
  const Case cases[] = {
      {"Empty", "", L""},
      {"Ascii", "bad_alloc", L"bad_alloc"},
      {"TwoBytes", "\xC3\xA9", Wide({0xE9})},
      {"ThreeBytes", "\xE7\xA2\xB0\xE6\x92\x9E", Wide({0x78B0, 0x649E})},
      {"FourBytes", "\xF0\x9F\x96\xB1!", Wide({0x1F5B1, '!'})},
      {"Highest", "\xF4\x8F\xBF\xBF", Wide({0x10FFFF})},
      {"StrayContinuation", "a\x80z", Wide({'a', 0xFFFD, 'z'})},
      {"CutOffAtTheEnd", "a\xE7\xA2", Wide({'a', 0xFFFD})},
      {"CutOffBeforeAscii", "\xE7\xA2z", Wide({0xFFFD, 'z'})},
      {"OverlongTwoBytes", "\xC0\xAF", Wide({0xFFFD, 0xFFFD})},
      {"OverlongThreeBytes", "\xE0\x80\xAF", Wide({0xFFFD, 0xFFFD, 0xFFFD})},
      {"EncodedSurrogate", "\xED\xA0\x80", Wide({0xFFFD, 0xFFFD, 0xFFFD})},
      {"BeyondUnicode", "\xF4\x90\x80\x80", Wide({0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD})},
      {"NoSuchLead", "\xFF", Wide({0xFFFD})},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf16(c.utf8), c.text) << c.name;
}

TEST(TextTest, WellFormedTextGoesThereAndBack) {
  const std::wstring texts[] = {L"", L"Click race 2026-12-12", L"\u6ED1\u9F20A\u8F03\u5FEB",
                                Wide({'x', 0x1F5B1, 0xE9})};
  // Only well-formed text is used, since a part replaced by U+FFFD cannot come back.
  for (const std::wstring& text : texts) EXPECT_EQ(Utf16(Utf8(text)), text);
}

}  // namespace
}  // namespace base
