#include "evdev/evdev_reader.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "click_race/extended_arithmetic.h"
#include "evdev/test_input_events.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace evdev {
namespace {

using capture::StampedEvent;
using click_race::Side;

// A mouse on the far end of a pipe: what the test writes, the reader reads as from a node.
struct PipeMouse {
  posix::UniqueFd writeEnd;
  std::atomic<bool> left{false}, right{false};  // what a resync reads

  std::unique_ptr<InputSource> Source(const char* phys) {
    int ends[2];
    EXPECT_EQ(pipe2(ends, O_CLOEXEC | O_NONBLOCK), 0);
    writeEnd.Reset(ends[1]);
    EvdevIdentity identity{3, 0x0627, 1, 1, "QEMU QEMU USB Tablet", phys, "", std::string("pipe:") + phys};
    return std::make_unique<StreamSource>(posix::UniqueFd(ends[0]), identity, [this]() -> std::optional<ButtonState> {
      return ButtonState{left.load(), right.load()};
    });
  }
  void Write(std::int64_t stamp, std::uint16_t type, std::uint16_t code, int value) {
    const input_event event = test_input::Record(stamp, type, code, value);
    ASSERT_EQ(write(writeEnd.Get(), &event, sizeof event), static_cast<ssize_t>(sizeof event));
  }
  void Button(std::int64_t stamp, std::uint16_t code, int value) {
    Write(stamp, EV_KEY, code, value);
    Write(stamp, EV_SYN, SYN_REPORT, 0);
  }
};

// Stamps on the reader's own clock, as the kernel gives them: a window ends on that clock. They
// are put this far ahead of it, so that a test thread kept from running by a loaded machine
// cannot let a window end on the clock between two writes of one stroke.
constexpr std::int64_t kHeadroomMicros = 500'000;

std::int64_t Now() { return test_input::MonotonicNow(); }

// Collects the core's hand-over until `done` says enough, or 10 s pass (the reader is given every
// chance: both cores may be busy with other builds).
template <typename Done>
std::vector<StampedEvent> Collect(capture::StampingCore& core, EvdevReader& reader, Done done) {
  std::vector<StampedEvent> events;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done(events) && std::chrono::steady_clock::now() < until) {
    pollfd fd{reader.WakeFd(), POLLIN, 0};
    poll(&fd, 1, 50);
    reader.ClearWake();
    core.Drain([&](const StampedEvent& event) { events.push_back(event); });
  }
  return events;
}

std::vector<click_race::Stroke> StrokesOf(const std::vector<StampedEvent>& events) {
  std::vector<click_race::Stroke> strokes;
  for (const StampedEvent& event : events)
    if (const auto* stroke = std::get_if<click_race::Stroke>(&event)) strokes.push_back(*stroke);
  return strokes;
}

std::vector<click_race::RawButtonDown> PressesOf(const std::vector<StampedEvent>& events) {
  std::vector<click_race::RawButtonDown> presses;
  for (const StampedEvent& event : events)
    if (const auto* raw = std::get_if<click_race::RawButtonDown>(&event)) presses.push_back(*raw);
  return presses;
}

TEST(EvdevReader, StrokesFromTwoDevicesKeepTheirStampsAndDevices) {
  capture::StampingCore core;
  EvdevReader reader(core);
  PipeMouse a, b;
  const DeviceId idA = reader.Add(a.Source("usb-1/input0"));
  const DeviceId idB = reader.Add(b.Source("usb-2/input0"));
  EXPECT_FALSE(reader.Start().empty());
  ASSERT_EQ(reader.StartRun(false).error, 0);
  // B's press written first, stamped later: the stroke goes by the stamps, A's left 3.2 ms ahead.
  const std::int64_t t = Now() + kHeadroomMicros;
  b.Button(t + 3'200, BTN_RIGHT, 1);
  a.Button(t, BTN_LEFT, 1);
  // Motion in a report of its own, and a press whose report has not ended yet.
  a.Write(t + 10'000, EV_ABS, ABS_X, 5);
  a.Write(t + 10'000, EV_SYN, SYN_REPORT, 0);
  a.Write(t + 20'000, EV_KEY, BTN_RIGHT, 1);
  const auto events = Collect(core, reader, [](const auto& got) { return StrokesOf(got).size() >= 1; });
  const auto strokes = StrokesOf(events);
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_TRUE(strokes[0].collided);
  EXPECT_EQ(strokes[0].leftCounter, t);
  EXPECT_EQ(strokes[0].rightCounter, t + 3'200);
  EXPECT_EQ(strokes[0].judgement.verdict, click_race::StrokeVerdict::LeftFaster);
  // The margin by the race's own rule: each stamp in ms as a double, the difference truncated.
  const double expected = click_race::JudgeStroke(click_race::CounterToMilliseconds(t, 1e6),
                                                  click_race::CounterToMilliseconds(t + 3'200, 1e6), true)
                              .difference;
  EXPECT_EQ(strokes[0].judgement.difference, expected);
  EXPECT_NEAR(expected, 3.2, 0.1 + 1e-9);
  const auto presses = PressesOf(events);
  ASSERT_EQ(presses.size(), 2u);  // the press without its SYN_REPORT is not one yet
  for (const auto& press : presses) EXPECT_EQ(press.device, press.side == click_race::Side::Left ? idA : idB);
  reader.StopRun();
}

// A reader over one pipe mouse, its run started.
struct OneMouse : ::testing::Test {
  void SetUp() override {
    reader.Add(a.Source("usb-1/input0"));
    reader.Start();
    ASSERT_EQ(reader.StartRun(false).error, 0);
  }
  capture::StampingCore core;
  EvdevReader reader{core};
  PipeMouse a;
};

TEST_F(OneMouse, ADropIsResyncedAndWhatItLostIsCountedAndSaid) {
  a.Write(5'000'000, EV_SYN, SYN_DROPPED, 0);
  a.left = true;  // the press went in the drop
  a.Write(5'000'100, EV_SYN, SYN_REPORT, 0);
  a.Button(5'100'000, BTN_LEFT, 0);
  const auto events = Collect(core, reader, [](const auto& got) {
    return std::any_of(got.begin(), got.end(),
                       [](const StampedEvent& e) { return std::holds_alternative<capture::ButtonUp>(e); });
  });
  EXPECT_TRUE(PressesOf(events).empty());  // the lost press is never given a stamp
  EXPECT_EQ(reader.LostChanges(), 1u);
  const auto notices = reader.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("dropped events: 1 button changes lost"), std::string::npos) << notices[0];
  const auto devices = reader.Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].counts.reports.drops, 1u);
  EXPECT_EQ(devices[0].counts.reports.lostPresses, 1u);
}

TEST(EvdevReader, ADeviceThatEndsMidRunIsGoneAndTheOtherReadOn) {
  capture::StampingCore core;
  EvdevReader reader(core);
  PipeMouse a, b;
  reader.Add(a.Source("usb-1/input0"));
  reader.Add(b.Source("usb-2/input0"));
  reader.Start();
  ASSERT_EQ(reader.StartRun(false).error, 0);
  const std::int64_t t = Now() + kHeadroomMicros;
  a.Button(t, BTN_LEFT, 1);
  a.Write(t + 500, EV_KEY, BTN_LEFT, 0);  // its report never ends: the device goes first
  a.writeEnd.Reset();
  b.Button(t + 4'000, BTN_RIGHT, 1);
  const auto events = Collect(core, reader, [](const auto& got) { return StrokesOf(got).size() >= 1; });
  ASSERT_EQ(StrokesOf(events).size(), 1u);
  EXPECT_TRUE(StrokesOf(events)[0].collided);
  EXPECT_FALSE(reader.AllGone());
  const auto notices = reader.TakeNotices();
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_NE(notices[0].find("is gone"), std::string::npos) << notices[0];
  b.writeEnd.Reset();
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!reader.AllGone() && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(reader.AllGone());
  EXPECT_EQ(reader.Devices()[0].counts.partialBytes, 0u);
}

TEST_F(OneMouse, ALoneWindowExpiresOnTheClockAfterItsGrace) {
  a.Button(Now(), BTN_LEFT, 1);
  const auto events = Collect(core, reader, [](const auto& got) { return StrokesOf(got).size() >= 1; });
  ASSERT_EQ(StrokesOf(events).size(), 1u);
  EXPECT_FALSE(StrokesOf(events)[0].collided);
}

}  // namespace
}  // namespace evdev
