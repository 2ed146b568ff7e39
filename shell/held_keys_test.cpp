/*
 * Drives HeldKeys with scripted events. Each hotkey records what Pressed answers. Each look calls
 * Settle with the set of keys down at that moment. Each case then checks the recorded answers and
 * whether any key is still held.
 */
#include "shell/held_keys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace shell {
namespace {

constexpr unsigned kF1 = 0x70, kF2 = 0x71;

// A hotkey for a key, or a look at which keys are down now.
struct Event {
  // Hotkey events use only key; Look events use only down.
  enum Kind { Hotkey, Look } kind;
  unsigned key = 0;              // Hotkey
  std::set<unsigned> down = {};  // Look
};
Event HotkeyOf(unsigned key) { return {Event::Hotkey, key}; }
Event Look(std::set<unsigned> down) { return {Event::Look, 0, std::move(down)}; }

struct Case {
  const char* name;
  std::vector<Event> events;
  // One entry per Hotkey event, so its length is the number of Hotkey events in the case.
  std::vector<bool> presses;  // for each hotkey in order: acted on
  bool heldAtEnd;
};

TEST(HeldKeysTest, OnlyTheFirstHotkeyOfAKeyHeldDownIsAPress) {
  // Trace of the last case: F1 and F2 are presses, and Look({kF1}) drops F2. F2 is then a press
  // again, F1 is still held so it is a repeat, and Look({}) clears both.
  const Case cases[] = {
      {"a tap", {HotkeyOf(kF1), Look({})}, {true}, false},
      {"a key held while it repeats",
       {HotkeyOf(kF1), Look({kF1}), HotkeyOf(kF1), HotkeyOf(kF1), Look({kF1}), HotkeyOf(kF1), Look({})},
       {true, false, false, false},
       false},
      {"repeats before the first look", {HotkeyOf(kF1), HotkeyOf(kF1), HotkeyOf(kF1)}, {true, false, false}, true},
      {"pressed again once seen up",
       {HotkeyOf(kF1), Look({}), HotkeyOf(kF1), Look({}), HotkeyOf(kF1)},
       {true, true, true},
       true},
      {"another key while one is held",
       {HotkeyOf(kF1), HotkeyOf(kF2), HotkeyOf(kF1), HotkeyOf(kF2)},
       {true, true, false, false},
       true},
      {"each key up on its own",
       {HotkeyOf(kF1), HotkeyOf(kF2), Look({kF1}), HotkeyOf(kF2), HotkeyOf(kF1), Look({})},
       {true, true, true, false},
       false},
  };
  for (const Case& c : cases) {
    HeldKeys held;
    std::vector<bool> presses;
    for (const Event& event : c.events) {
      if (event.kind == Event::Hotkey) {
        presses.push_back(held.Pressed(event.key));
      } else {
        // A key absent from the look's set reads up, so Settle forgets it; an empty set forgets
        // every held key.
        held.Settle([&](unsigned key) { return event.down.contains(key); });
      }
    }
    EXPECT_EQ(presses, c.presses) << c.name;
    EXPECT_EQ(held.Any(), c.heldAtEnd) << c.name;
  }
}

}  // namespace
}  // namespace shell
