/*
 * Checks that lines written by the line builders read back field for field, and that each kind of
 * malformed line is named once while well-formed lines around it are kept. Also checks that other
 * versions are refused by name, and that problem lists stay bounded in count and length. Play runs
 * a recording through a fresh core and intake, draining after each batch; the replay cases count
 * the problems Replay names and check that the recorded stroke still comes through.
 */
#include "evdev/event_recording.h"

#include <linux/input.h>

#include <gtest/gtest.h>

#include "evdev/event_intake.h"
#include "evdev/event_replay.h"

namespace evdev {
namespace {

// An identity with all eight values set, so a D line must carry every one of them to read back
// equal.
const EvdevIdentity kTablet = {
    3, 0x0627, 1, 1, "QEMU QEMU USB Tablet", "usb-0000:00:03.0-1/input0", "ta-serial", "/dev/input/event4"};

TEST(EventRecording, LinesReadBackAsWritten) {
  const std::string text = RecordingHeader() + DeviceLine(1, kTablet) +
                           EventLine(1, {12'000'345, EV_KEY, BTN_LEFT, 1}) +
                           EventLine(1, {12'000'345, EV_SYN, SYN_REPORT, 0}) + StateLine(1, {true, false}) +
                           TimeLine(12'030'000) + GoneLine(1);
  const RecordingText read = ReadRecording(text);
  ASSERT_TRUE(read.readable);
  EXPECT_TRUE(read.problems.empty());
  ASSERT_EQ(read.lines.size(), 6u);
  EXPECT_EQ(read.lines[0].identity, kTablet);
  EXPECT_EQ(read.lines[1].event.stamp, 12'000'345);
  EXPECT_EQ(read.lines[1].event.code, BTN_LEFT);
  EXPECT_EQ(read.lines[1].event.value, 1);
  EXPECT_TRUE(read.lines[3].state.left);
  EXPECT_FALSE(read.lines[3].state.right);
  EXPECT_EQ(read.lines[4].time, 12'030'000);
  EXPECT_EQ(read.lines[5].kind, RecordingLine::Gone);
  // The exact text of an event line: stamp 1000000 as 1.000000, type and code as four hex digits,
  // value in decimal.
  EXPECT_EQ(EventLine(2, {1'000'000, EV_KEY, BTN_RIGHT, 0}), "E 2 1.000000 0001 0111 0\n");
}

TEST(EventRecording, BadLinesAreNamedAndLeftOutTheRestKept) {
  struct Case {
    const char* name;
    std::string body;  // after the header
    std::size_t lines;
    std::size_t problems;
  };
  const std::string event = "E 1 1.000010 0001 0110 1\n";
  // Each body holds one bad line and one good event, so every case keeps one line and names one
  // problem, except the CRLF case, where nothing is wrong.
  const Case cases[] = {
      {"cut off mid-line", event + "E 1 1.0000", 1, 1},
      {"unknown kind of line", "Z 1 what\n" + event, 1, 1},
      {"an event missing its value", "E 1 1.000010 0001 0110\n" + event, 1, 1},
      {"a stamp without six digits of microseconds", "E 1 1.10 0001 0110 1\n" + event, 1, 1},
      {"device number 0", "E 0 1.000010 0001 0110 1\n" + event, 1, 1},
      {"a stamp beyond any clock", "E 1 99999999999999999.000000 0001 0110 1\n" + event, 1, 1},
      {"a negative stamp", "E 1 -1.000000 0001 0110 1\n" + event, 1, 1},
      {"a button state of 2", "K 1 2 0\n" + event, 1, 1},
      {"CRLF line ends are read", "E 1 1.000010 0001 0110 1\r\n", 1, 0},
  };
  for (const Case& c : cases) {
    const RecordingText read = ReadRecording(RecordingHeader() + c.body);
    EXPECT_EQ(read.lines.size(), c.lines) << c.name;
    EXPECT_EQ(read.problems.size(), c.problems) << c.name;
  }
  // Text without the header is not a recording at all: one problem, nothing read.
  const RecordingText notOne = ReadRecording("E 1 1.000010 0001 0110 1\n");
  EXPECT_FALSE(notOne.readable);
  EXPECT_EQ(notOne.problems.size(), 1u);
}

TEST(EventRecording, AnotherVersionIsRefusedNamingIt) {
  // The CRLF header must still be named version 10, and an empty version shows as nothing between
  // "version" and the comma.
  const std::pair<const char*, const char*> cases[] = {{"# click-race events 2\n", "version 2,"},
                                                       {"# click-race events 10\r\n", "version 10,"},
                                                       {"# click-race events \n", "version ,"}};
  for (const auto& [first, said] : cases) {
    const RecordingText read = ReadRecording(std::string(first) + "E 1 1.000010 0001 0110 1\n");
    EXPECT_FALSE(read.readable) << first;
    ASSERT_EQ(read.problems.size(), 1u);
    EXPECT_NE(read.problems[0].find(said), std::string::npos) << read.problems[0];
  }
}

// However many bad lines and however long, what is said of them stays small.
TEST(EventRecording, ProblemsStayBounded) {
  std::string body;
  for (int i = 0; i < 10'000; ++i) body += "Z nonsense\n";
  // 10,000 unknown lines plus one malformed D line make 10,001 problems: the first kProblemsShown
  // are kept and the rest only counted.
  body += "D 1 bus=" + std::string(1 << 20, 'f') + "\n";
  const RecordingText read = ReadRecording(RecordingHeader() + body);
  EXPECT_EQ(read.problems.size(), kProblemsShown);
  EXPECT_EQ(read.moreProblems, 10'001u - kProblemsShown);
  // A megabyte-long identity line that fails to parse must still give a problem under 400 bytes,
  // because its reason is cut to kQuotedBytes.
  const RecordingText longLine = ReadRecording(RecordingHeader() + "D 1 name=" + std::string(1 << 20, 'x') + "%zz\n");
  ASSERT_EQ(longLine.problems.size(), 1u);
  EXPECT_LT(longLine.problems[0].size(), 400u) << longLine.problems[0].substr(0, 400);
}

// Plays a recording into a fresh core and tells what the replay said and what the core got.
struct Played {
  std::vector<std::string> problems;
  std::vector<capture::StampedEvent> events;
};
Played Play(const std::string& body) {
  capture::StampingCore core;
  EventIntake intake(core);
  intake.StartRun(false);
  Played played;
  // drain acts as the live reader's wake-up: Replay calls it after each clock line and once at the
  // end, collecting what the core announces.
  const auto drain = [&] { core.Drain([&](const capture::StampedEvent& event) { played.events.push_back(event); }); };
  played.problems = Replay(ReadRecording(RecordingHeader() + body), intake, drain);
  return played;
}

std::size_t Strokes(const Played& played) {
  std::size_t strokes = 0;
  for (const auto& event : played.events) strokes += std::holds_alternative<click_race::Stroke>(event);
  return strokes;
}

TEST(EventReplay, BadInputIsNamedWithoutLosingWhatWasRecorded) {
  const std::string a = DeviceLine(1, kTablet), b = DeviceLine(2, kTablet);
  // Device 1 presses at 1.000000 and device 2 at 1.002000, each followed by a report end, then a
  // clock line at 1.100000: the one stroke every case expects.
  const std::string stroke =
      "E 1 1.000000 0001 0110 1\nE 1 1.000000 0000 0000 0\nE 2 1.002000 0001 0111 1\nE 2 1.002000 0000 0000 0\n"
      "T 1.100000\n";
  struct Case {
    const char* name;
    std::string body;
    std::size_t problems;
    std::size_t strokes;
  };
  // The drop case names two problems: the malformed stamp "0.5" and the SYN_DROPPED record with no
  // K line after it.
  const Case cases[] = {
      {"clean", a + b + stroke, 0, 1},
      {"a device announced twice", a + b + a + stroke, 1, 1},
      {"events of a device never announced", a + b + "E 3 1.000000 0001 0110 1\n" + stroke, 1, 1},
      {"an unknown event type", a + b + "E 1 0.500000 00ff 0000 1\n" + stroke, 1, 1},
      {"stamps going backwards", a + b + stroke + "E 1 0.900000 0001 0110 0\nE 1 0.900000 0000 0000 0\n", 1, 1},
      {"a drop without its button state",
       a + b + "E 1 0.5 0000 0003 0\n" + "E 1 0.500000 0000 0003 0\nE 1 0.500001 0000 0000 0\n" + stroke, 2, 1},
      {"a button state that follows no drop", a + b + "K 1 1 0\n" + stroke, 1, 1},
      {"cut off mid-record after the stroke", a + b + stroke + "E 1 1.20", 1, 1},
      // Device 1's lone press expires into a failed stroke.
      {"a device gone before its press", a + b + "X 2\n" + stroke, 2, 1},
      {"the end of a device never announced", a + b + "X 3\n" + stroke, 1, 1},
  };
  for (const Case& c : cases) {
    const Played played = Play(c.body);
    EXPECT_EQ(played.problems.size(), c.problems) << c.name;
    for (const std::string& problem : played.problems) EXPECT_FALSE(problem.empty()) << c.name;
    EXPECT_EQ(Strokes(played), c.strokes) << c.name;
  }
}

TEST(EventReplay, ProblemsBeyondTheShownAreCounted) {
  std::string body = DeviceLine(1, kTablet);
  for (int i = 0; i < 100; ++i) body += "Z nonsense\n";
  const Played played = Play(body);
  // The 100 unknown lines fill kProblemsShown and leave 80 counted, which Replay appends as one
  // closing sentence.
  ASSERT_EQ(played.problems.size(), kProblemsShown + 1);
  EXPECT_EQ(played.problems.back(), "and 80 more");
}

}  // namespace
}  // namespace evdev
