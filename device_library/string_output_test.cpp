/*
 * Tests WriteStringOutput over a range of text lengths. Each case builds a text of the given
 * length and writes it into an OutputBuffer. It then expects the units written, terminator
 * included, and the text read back, which is cut so that at most 1024 units are written. A
 * separate test passes a null destination.
 */
#include "device_library/string_output.h"

#include "device_library/fake/test_support.h"

namespace device_library::fake {
namespace {

struct OutputCase {
  const char* name;
  size_t length;
  size_t written;  // units written, terminator included
};
void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }
class StringOutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(StringOutputTest, WritesTheTextAndTerminatorNeverMoreThan1024Units) {
  const OutputCase& c = GetParam();
  std::u16string text(c.length, u'x');
  // Letters cycle a to z, so a copy cut at the wrong place differs from the expected prefix.
  for (size_t i = 0; i < c.length; ++i) text[i] = static_cast<char16_t>(u'a' + i % 26);
  OutputBuffer out;
  WriteStringOutput(out.data(), text);
  EXPECT_EQ(out.UnitsWritten(), c.written);
  // The expected text is the first written minus one units. For FarTooLong, 1100 units go in and
  // 1024 are written: 1023 of text and the terminator.
  EXPECT_EQ(out.Text(), text.substr(0, c.written - 1));
}

INSTANTIATE_TEST_SUITE_P(Lengths, StringOutputTest,
                         testing::Values(OutputCase{"Empty", 0, 1}, OutputCase{"HubName", 70, 71},
                                         OutputCase{"Longest", 1023, 1024}, OutputCase{"OneTooLong", 1024, 1024},
                                         OutputCase{"FarTooLong", 1100, 1024}),
                         [](const auto& info) { return info.param.name; });

// No expectation is checked; the test passes when the call returns without writing through the
// null destination.
TEST(StringOutput, NullBufferIsNotWritten) { WriteStringOutput(nullptr, u"text"); }

}  // namespace
}  // namespace device_library::fake
