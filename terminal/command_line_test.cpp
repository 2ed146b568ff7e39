/*
 * Tests ParseCommandLine: one line giving every option, checked field by field and as unattended
 * beside an empty line that is not, and a list of lines each of which must be refused with some
 * error text. A failure message shows the first argument and the argument count, so the failing
 * case can be found.
 */
#include "terminal/command_line.h"

#include <gtest/gtest.h>

namespace terminal {
namespace {

TEST(CommandLine, ReadsEveryOption) {
  const ParsedCommandLine parsed =
      ParseCommandLine({"--strokes", "330", "--save", "/tmp/run.csv", "--mouse-a", "/dev/input/event4", "--mouse-b",
                        "/dev/input/event5", "--record", "r.txt", "--input-folder", "/dev/other"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.line.strokes, 330u);
  EXPECT_EQ(parsed.line.save, "/tmp/run.csv");
  EXPECT_EQ(parsed.line.mouseA, "/dev/input/event4");
  EXPECT_EQ(parsed.line.mouseB, "/dev/input/event5");
  EXPECT_EQ(parsed.line.record, "r.txt");
  EXPECT_EQ(parsed.line.inputFolder, "/dev/other");
  EXPECT_TRUE(parsed.line.Unattended());
  EXPECT_FALSE(ParseCommandLine({}).line.Unattended());
}

TEST(CommandLine, RefusesWhatCannotWorkWithAReason) {
  // Covers a missing, zero, negative, trailing-junk and out-of-range stroke count, a missing or
  // empty value, an unknown option, and each cross check.
  const std::vector<std::vector<std::string>> broken = {
      {"--strokes"},
      {"--strokes", "0"},
      {"--strokes", "-3"},
      {"--strokes", "12x"},
      {"--strokes", "99999999999"},
      {"--save"},
      {"--save", ""},
      {"--frobnicate"},
      {"--mouse-a", "/dev/input/event4"},
      {"--mouse-a", "x", "--mouse-b", "x"},
      {"--replay", "r.txt", "--record", "s.txt"},
      {"--replay", "r.txt", "--strokes", "5"},
      {"--replay", "r.txt", "--input-folder", "/dev/input"},
  };
  for (const auto& arguments : broken) {
    const ParsedCommandLine parsed = ParseCommandLine(arguments);
    EXPECT_FALSE(parsed.error.empty()) << arguments[0] << " " << arguments.size();
  }
}

}  // namespace
}  // namespace terminal
