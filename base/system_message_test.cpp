/*
 * Checks that trimming stops at the first unit from the end that is neither below 33 nor an ASCII
 * full stop, so inner dots and non-ASCII full stops stay.
 */
#include "base/system_message.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(TrimSystemMessage, DropsTrailingBreaksBlanksAndFullStops) {
  const struct {
    const wchar_t *in, *out;
  } cases[] = {
      {L"The parameter is incorrect.\r\n", L"The parameter is incorrect"},
      {L"Access is denied. \r\n", L"Access is denied"},
      {L"...\t", L""},
      {L"", L""},
      {L"v1.2 ok", L"v1.2 ok"},
      {L"\u53C3\u6578\u932F\u8AA4\u3002\r\n", L"\u53C3\u6578\u932F\u8AA4\u3002"}};  // an ideographic full stop stays
  for (const auto& c : cases) EXPECT_EQ(TrimSystemMessage(c.in), c.out);
}

}  // namespace
}  // namespace base
