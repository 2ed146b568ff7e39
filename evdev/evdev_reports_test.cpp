/*
 * These tests cover RecordSplitter and ReportAssembler. For RecordSplitter, one byte stream is cut
 * at several points and fed in two parts. For ReportAssembler, a table of cases goes through
 * Check, which drives the assembler as the reader does. Check collects Changes() on each Report
 * step and hands over the case's next ButtonState on each Resync step.
 */
#include "evdev/evdev_reports.h"

#include <linux/input.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "evdev/test_input_events.h"

namespace evdev {
namespace {

using click_race::Side;

InputEvent Key(std::int64_t stamp, std::uint16_t code, int value) { return {stamp, EV_KEY, code, value}; }
InputEvent Syn(std::int64_t stamp, std::uint16_t code = SYN_REPORT) { return {stamp, EV_SYN, code, 0}; }
InputEvent Abs(std::int64_t stamp) { return {stamp, EV_ABS, ABS_X, 100}; }

// Records are built with test_input::Record, so the splitter sees the kernel's layout.
std::vector<std::uint8_t> Bytes(const std::vector<InputEvent>& events) {
  std::vector<std::uint8_t> bytes;
  for (const InputEvent& event : events) {
    const input_event record = test_input::Record(event.stamp, event.type, event.code, event.value);
    const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
    bytes.insert(bytes.end(), raw, raw + sizeof record);
  }
  return bytes;
}

TEST(RecordSplitter, KeepsARecordCutBetweenReadsUntilItsRestComes) {
  const std::vector<InputEvent> events = {Key(1'000'001, BTN_LEFT, 1), Syn(1'000'001), Key(2'500'000, BTN_LEFT, 0)};
  const std::vector<std::uint8_t> bytes = Bytes(events);
  for (const std::size_t cut :
       {std::size_t{1}, sizeof(input_event) - 1, sizeof(input_event), sizeof(input_event) + 5}) {
    RecordSplitter splitter;
    std::vector<InputEvent> got;
    for (const InputEvent& event : splitter.Feed(std::span(bytes).first(cut))) got.push_back(event);
    for (const InputEvent& event : splitter.Feed(std::span(bytes).subspan(cut))) got.push_back(event);
    ASSERT_EQ(got.size(), events.size()) << "cut at " << cut;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(got[i].stamp, events[i].stamp);
      EXPECT_EQ(got[i].code, events[i].code);
      EXPECT_EQ(got[i].value, events[i].value);
    }
    EXPECT_EQ(splitter.Partial(), 0u);
  }
  RecordSplitter splitter;
  // 10 bytes on their own complete no record, so all 10 are kept.
  EXPECT_TRUE(splitter.Feed(std::span(bytes).first(10)).empty());
  EXPECT_EQ(splitter.Partial(), 10u);
}

struct Expected {
  std::vector<ButtonChange> changes;  // every change handed out, in order
  ReportCounts counts;
};

struct Case {
  const char* name;
  std::vector<InputEvent> events;
  std::vector<ButtonState> resyncs;  // handed over at each Resync step, in turn
  Expected expected;
};

// Runs one case and checks, in order, every change handed out and every count.
void Check(const Case& c) {
  SCOPED_TRACE(c.name);
  ReportAssembler assembler;
  std::vector<ButtonChange> changes;
  std::size_t resync = 0;
  for (const InputEvent& event : c.events) {
    switch (assembler.Take(event)) {
      case ReportAssembler::Step::Report:
        for (const ButtonChange& change : assembler.Changes()) changes.push_back(change);
        break;
      case ReportAssembler::Step::Resync:
        // A failing ASSERT here returns from Check, ending the case.
        ASSERT_LT(resync, c.resyncs.size()) << "a resync the case did not expect";
        assembler.Resync(c.resyncs[resync++]);
        break;
      case ReportAssembler::Step::None:
        break;
    }
  }
  // Every resync the case lists must have been used.
  EXPECT_EQ(resync, c.resyncs.size());
  ASSERT_EQ(changes.size(), c.expected.changes.size());
  for (std::size_t i = 0; i < changes.size(); ++i) {
    EXPECT_EQ(changes[i].side, c.expected.changes[i].side) << i;
    EXPECT_EQ(changes[i].down, c.expected.changes[i].down) << i;
    EXPECT_EQ(changes[i].stamp, c.expected.changes[i].stamp) << i;
  }
  const ReportCounts& got = assembler.Counts();
  const ReportCounts& want = c.expected.counts;
  EXPECT_EQ(got.reports, want.reports);
  EXPECT_EQ(got.drops, want.drops);
  EXPECT_EQ(got.lostPresses, want.lostPresses);
  EXPECT_EQ(got.lostReleases, want.lostReleases);
  EXPECT_EQ(got.unknownTypes, want.unknownTypes);
  EXPECT_EQ(got.backwardStamps, want.backwardStamps);
}

TEST(ReportAssembler, HandsOutButtonsReportByReportAndCountsWhatWasLost) {
  // The counts are given in field order: reports, drops, lostPresses, lostReleases, unknownTypes,
  // backwardStamps. In the first case, the release at 20 never reaches a SYN_REPORT, so it is
  // never handed out. In the drop case, the pending left press is cleared and the right press at
  // 11 is skipped. Syn(11) then asks for a resync with right found down, a lost press, and only
  // the release at 30 is reported. In the fourth case, the resync finds left up, a lost release,
  // so the press at 40 comes through again.
  const std::vector<Case> cases = {
      {"a report's buttons wait for its SYN_REPORT",
       {Key(10, BTN_LEFT, 1), Key(10, BTN_RIGHT, 1), Syn(10), Key(20, BTN_LEFT, 0)},
       {},
       {{{click_race::Side::Left, true, 10}, {click_race::Side::Right, true, 10}}, {1}}},
      {"motion, other keys and key repeats pass over",
       {Abs(5), Key(5, BTN_MIDDLE, 1), Key(5, BTN_LEFT, 1), Syn(5), Key(6, BTN_LEFT, 2), Abs(6), Syn(6),
        Key(7, BTN_LEFT, 0), Syn(7)},
       {},
       {{{click_race::Side::Left, true, 5}, {click_race::Side::Left, false, 7}}, {3}}},
      {"a drop skips the report it cut and the next; the press found down is lost, never stamped",
       {Key(10, BTN_LEFT, 1), Syn(10, SYN_DROPPED), Key(11, BTN_RIGHT, 1), Syn(11), Key(30, BTN_RIGHT, 0), Syn(30)},
       {{false, true}},
       {{{click_race::Side::Right, false, 30}}, {1, 1, 1, 0}}},
      {"a release lost in a drop is counted, and the next press comes through",
       {Key(10, BTN_LEFT, 1), Syn(10), Syn(15, SYN_DROPPED), Syn(16), Key(40, BTN_LEFT, 1), Syn(40)},
       {{false, false}},
       {{{click_race::Side::Left, true, 10}, {click_race::Side::Left, true, 40}}, {2, 1, 0, 1}}},
      {"a drop with nothing changed loses no button",
       {Syn(1, SYN_DROPPED), Abs(2), Syn(2)},
       {{false, false}},
       {{}, {0, 1, 0, 0}}},
      {"an event of an unknown type is counted and passed over",
       {InputEvent{5, 0x7f, 1, 1}, Key(6, BTN_RIGHT, 1), Syn(6)},
       {},
       {{{click_race::Side::Right, true, 6}}, {1, 0, 0, 0, 1, 0}}},
      {"a stamp before the one before it is counted and taken as stamped",
       {Key(100, BTN_LEFT, 1), Syn(100), Key(90, BTN_LEFT, 0), Syn(90)},
       {},
       {{{click_race::Side::Left, true, 100}, {click_race::Side::Left, false, 90}}, {2, 0, 0, 0, 0, 1}}},
  };
  // Each case runs on a fresh assembler inside its own SCOPED_TRACE.
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace evdev
