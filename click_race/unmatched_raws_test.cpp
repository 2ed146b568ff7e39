#include "click_race/unmatched_raws.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace click_race {
namespace {

constexpr std::int64_t kGrace = 500;  // ticks

// A script of events and what each returns: a hook press (the raw handed back, or none), an
// unmatched raw or a check at some time (how many are confirmed missed).
struct Event {
  enum Kind { Hook, Raw, Check } kind;
  Side side;
  std::int64_t at;
  std::int64_t expected;  // Hook: the device handed back (-1 none); Raw, Check: missed count
};

struct Script {
  std::string name;
  std::vector<Event> events;
};

class UnmatchedRawsScripts : public testing::TestWithParam<Script> {};

TEST_P(UnmatchedRawsScripts, HandBackOrConfirmAsExpected) {
  UnmatchedRaws raws(kGrace);
  int step = 0;
  for (const Event& event : GetParam().events) {
    SCOPED_TRACE("event " + std::to_string(step++));
    switch (event.kind) {
      case Event::Hook: {
        const std::optional<RawButtonDown> raw = raws.HookPress(event.side, event.at);
        EXPECT_EQ(raw ? static_cast<std::int64_t>(raw->device) : -1, event.expected);
        if (raw) {
          EXPECT_EQ(raw->readCounter, event.at) << "read as at the stamp, so the matcher pairs them";
          EXPECT_EQ(raw->side, event.side);
        }
        break;
      }
      case Event::Raw:
        EXPECT_EQ(raws.Unmatched({event.side, 7, event.at}), static_cast<std::uint32_t>(event.expected));
        break;
      case Event::Check:
        EXPECT_EQ(raws.Confirm(event.at), static_cast<std::uint32_t>(event.expected));
        break;
    }
  }
}

constexpr Side L = Side::Left, R = Side::Right;

INSTANTIATE_TEST_SUITE_P(
    Sequences, UnmatchedRawsScripts,
    testing::Values(Script{"RawAheadOfItsHookCallIsHandedBack",
                           {{Event::Raw, L, 1000, 0}, {Event::Hook, L, 1200, 7}, {Event::Check, L, 9000, 0}}},
                    Script{"HookCallAtTheEdgeOfTheGrace", {{Event::Raw, R, 1000, 0}, {Event::Hook, R, 1500, 7}}},
                    Script{"HookCallAfterTheGraceIsAnotherPress",
                           {{Event::Raw, R, 1000, 0}, {Event::Hook, R, 1501, -1}, {Event::Check, L, 2000, 0}}},
                    Script{"HookCallOfTheOtherSideTakesNothing",
                           {{Event::Raw, L, 1000, 0}, {Event::Hook, R, 1100, -1}}},
                    // No hook call at all after the raw: the hook is gone.
                    Script{"NoHookCallWithinTheGraceIsMissed",
                           {{Event::Raw, L, 1000, 0},
                            {Event::Check, L, 1500, 0},
                            {Event::Check, L, 1501, 1},
                            {Event::Check, L, 5000, 0}}},
                    // A hook call of the other side shows the hook alive: not missed.
                    Script{"AnyHookCallMeansTheHookIsAlive",
                           {{Event::Raw, L, 1000, 0}, {Event::Hook, R, 1100, -1}, {Event::Check, L, 2000, 0}}},
                    // A second unmatched raw of a side judges the first at once.
                    Script{"ASecondRawJudgesTheFirst",
                           {{Event::Raw, L, 1000, 0}, {Event::Raw, L, 1100, 1}, {Event::Check, L, 1700, 1}}},
                    Script{"BothSidesMissedTogether",
                           {{Event::Raw, L, 1000, 0}, {Event::Raw, R, 1000, 0}, {Event::Check, L, 2000, 2}}},
                    // A hook stamp that reads earlier than the raw (two clocks never run backwards here, but a
                    // stale press must not take a later raw).
                    Script{"AnEarlierStampTakesNothing", {{Event::Raw, L, 1000, 0}, {Event::Hook, L, 900, -1}}}),
    [](const testing::TestParamInfo<Script>& info) { return info.param.name; });

}  // namespace
}  // namespace click_race
