// The case rule: only A-Z and a-z fold, and texts compare in full length; the same for both unit types.
#include "base/ascii_case.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SameIgnoringAsciiCase, FoldsOnlyAToZAndComparesFullLength) {
  struct Case {
    std::u16string_view a, b;
    bool same;
  };
  const Case cases[] = {
      {u"USB\\VID_09DA&PID_1111", u"usb\\vid_09da&pid_1111", true},
      {u"USB\\VID_09DA", u"USB\\VID_09DA&", false},
      {u"\u00C9", u"\u00E9", false},  // outside A-Z nothing folds
      {u"[", u"{", false},
      {u"@", u"`", false},
      {u"", u"", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SameIgnoringAsciiCase(c.a, c.b), c.same) << "char16_t: " << testing::PrintToString(std::u16string(c.a));
    const std::wstring a(c.a.begin(), c.a.end()), b(c.b.begin(), c.b.end());
    EXPECT_EQ(SameIgnoringAsciiCase(a, b), c.same) << "wchar_t";
  }
}

TEST(AsciiFolding, ChangesAToZAndLeavesEveryOtherUnit) {
  struct Case {
    std::u16string_view text, lowered, uppered;
  };
  const Case cases[] = {
      {u"\\\\?\\HID#VID_09DA&PID_1A2b", u"\\\\?\\hid#vid_09da&pid_1a2b", u"\\\\?\\HID#VID_09DA&PID_1A2B"},
      // The neighbours of A-Z and a-z, and letters beyond ASCII, stay.
      {u"@[`{\u00C9\u00E9\u0130Zz", u"@[`{\u00C9\u00E9\u0130zz", u"@[`{\u00C9\u00E9\u0130ZZ"},
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AsciiLowered(c.text), c.lowered);
    EXPECT_EQ(AsciiUppered(c.text), c.uppered);
    const std::wstring wide(c.text.begin(), c.text.end());
    EXPECT_EQ(AsciiLowered(wide), std::wstring(c.lowered.begin(), c.lowered.end()));
    EXPECT_EQ(AsciiUppered(wide), std::wstring(c.uppered.begin(), c.uppered.end()));
  }
}

}  // namespace
}  // namespace base
