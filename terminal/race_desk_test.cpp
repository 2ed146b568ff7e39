/*
 * Tests RaceDesk end to end. A live run reads two pipes as tablets through EvdevReader and
 * StampingCore, and a replay of its recording through a fresh intake, core and desk must give the
 * same CSV and page byte for byte. The other tests check the verdict line in both languages and
 * that a save into an impossible folder fails with the system's reason while the rows stay.
 */
#include "terminal/race_desk.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <map>

#include "base/text.h"
#include "evdev/evdev_reader.h"
#include "evdev/event_replay.h"
#include "evdev/test_input_events.h"
#include "posix/whole_file.h"
#include "terminal/run_files.h"

namespace terminal {
namespace {

namespace cr = click_race;
using evdev::DeviceId;
using evdev::EvdevIdentity;

// The two identities differ only in their last three strings, so both devices get the same session
// name, which the test expects as "0627:0001".
const EvdevIdentity kTabletA = {3, 0x0627, 1, 1, "QEMU QEMU USB Tablet", "usb-0000:00:03.0-1/input0", "ta-serial", "a"};
const EvdevIdentity kTabletB = {3, 0x0627, 1, 1, "QEMU QEMU USB Tablet", "usb-0000:00:03.0-2/input0", "tb-serial", "b"};

std::int64_t Now() { return evdev::test_input::MonotonicNow(); }

void Write(int fd, std::int64_t stamp, std::uint16_t code, int value) {
  const auto record = [&](std::uint16_t type, std::uint16_t c, int v) {
    const input_event event = evdev::test_input::Record(stamp, type, c, v);
    // ASSERT_EQ returns only from this lambda: a short write fails the test, but Write still goes
    // on to the next record.
    ASSERT_EQ(write(fd, &event, sizeof event), static_cast<ssize_t>(sizeof event));
  };
  // Each key change is an EV_KEY record followed by an EV_SYN SYN_REPORT carrying the same stamp.
  record(EV_KEY, code, value);
  record(EV_SYN, SYN_REPORT, 0);
}

struct Names {
  std::map<DeviceId, EvdevIdentity> identities;
  cr::DeviceNamer Namer() {
    // The key a session hands the namer is cast back to the DeviceId that reader.Add returned;
    // at() throws for a key never added.
    return [this](cr::DeviceKey key) { return evdev::SessionDeviceName(identities.at(static_cast<DeviceId>(key))); };
  }
};

// One stroke of the script: A's left against B's right, `gapUs` apart, B first when negative; or a
// lone press of A's left.
struct Strike {
  int gapUs;
  bool lone = false;
};

TEST(RaceDesk, AReplayedRecordingSavesTheLiveRunsFileByteForByte) {
  // The live run: two pipes as two identical tablets, struck with stamps well apart in time.
  capture::StampingCore core;
  evdev::EvdevReader reader(core);
  int a[2], b[2];
  ASSERT_EQ(pipe2(a, O_CLOEXEC | O_NONBLOCK), 0);
  ASSERT_EQ(pipe2(b, O_CLOEXEC | O_NONBLOCK), 0);
  posix::UniqueFd writeA(a[1]), writeB(b[1]);
  Names names;
  names.identities[reader.Add(std::make_unique<evdev::StreamSource>(posix::UniqueFd(a[0]), kTabletA))] = kTabletA;
  names.identities[reader.Add(std::make_unique<evdev::StreamSource>(posix::UniqueFd(b[0]), kTabletB))] = kTabletB;
  reader.Start();
  RaceDesk live(texts::Language::English, names.Namer());
  ASSERT_EQ(reader.StartRun(true).error, 0);
  // Eight strokes: A ahead by 3200 µs, B ahead by 1700, larger gaps either way, one tie, one lone
  // press and B ahead by only 60 µs.
  const std::vector<Strike> script = {{3'200}, {-1'700}, {10'000}, {0}, {-20'050}, {0, true}, {5'000}, {-60}};
  std::size_t pressesTaken = 0, pressesWritten = 0;
  const auto drain = [&] {
    core.Drain([&](const capture::StampedEvent& event) {
      // Only button-down events count, so a stroke adds two and a lone press one, as
      // pressesWritten does.
      pressesTaken += std::holds_alternative<cr::RawButtonDown>(event);
      live.Take(event);
    });
  };
  // Waits for the reader to hand over every press written, as a person's strokes come one by one.
  const auto follow = [&](auto until) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Gives up after 10 seconds, so a stuck reader fails the checks below instead of hanging; each
    // turn waits at most 20 ms on the wake descriptor, clears it, then drains.
    while (!until() && std::chrono::steady_clock::now() < end) {
      pollfd fd{reader.WakeFd(), POLLIN, 0};
      poll(&fd, 1, 20);
      reader.ClearWake();
      drain();
    }
  };
  // Stamped ahead of the clock and 100 ms apart: no window ends on the clock while the test writes.
  std::int64_t t = Now() + 1'000'000;
  for (const Strike& strike : script) {
    if (strike.lone) {
      Write(writeA.Get(), t, BTN_LEFT, 1);
      Write(writeA.Get(), t + 30'000, BTN_LEFT, 0);
      pressesWritten += 1;
    } else {
      // A negative gap stamps B's right at t and A's left |gap| later: gapUs -1700 gives left
      // t+1700 and right t.
      const std::int64_t left = strike.gapUs >= 0 ? t : t - strike.gapUs;
      const std::int64_t right = strike.gapUs >= 0 ? t + strike.gapUs : t;
      Write(writeA.Get(), left, BTN_LEFT, 1);
      Write(writeB.Get(), right, BTN_RIGHT, 1);
      // Each button is released 40 ms after its press, well before the next stroke 100 ms on.
      Write(writeA.Get(), left + 40'000, BTN_LEFT, 0);
      Write(writeB.Get(), right + 40'000, BTN_RIGHT, 0);
      pressesWritten += 2;
    }
    follow([&] { return pressesTaken == pressesWritten; });
    t += 100'000;
  }
  // Closing the write ends is what the wait on AllGone below relies on.
  writeA.Reset();
  writeB.Reset();
  follow([&] { return reader.AllGone(); });
  const std::string recording = reader.StopRun();
  // A last drain takes whatever the core still holds after StopRun, before the session stops.
  drain();
  live.Stop();
  const std::string liveCsv = live.Csv();

  // Every stroke is there, A and B named by device, the order as struck, the lone press failed.
  const std::vector<cr::StrokeRow> rows = live.Rows();
  // One row a stroke, the lone press included: eight rows.
  ASSERT_EQ(rows.size(), script.size());
  for (std::size_t i = 0; i < script.size(); ++i) {
    SCOPED_TRACE(i);
    if (script[i].lone) {
      EXPECT_FALSE(rows[i].collided);
      continue;
    }
    EXPECT_EQ(rows[i].counted, cr::Counted::Yes);
    // Equal stamps name no faster mouse.
    EXPECT_EQ(rows[i].faster, script[i].gapUs > 0   ? cr::FasterMouse::A
                              : script[i].gapUs < 0 ? cr::FasterMouse::B
                                                    : cr::FasterMouse::Unknown);
    EXPECT_EQ(rows[i].leftDevice, L"0627:0001");
    EXPECT_TRUE(rows[i].collided);
  }
  // The lone press is the only stroke not counted: 8 - 1 = 7 valid strokes.
  EXPECT_EQ(live.ValidStrokes(), script.size() - 1);
  EXPECT_NE(liveCsv.find("CLOCK_MONOTONIC, in microseconds"), std::string::npos);

  // The replay: the recording through a fresh intake, core and desk.
  capture::StampingCore replayCore;
  evdev::EventIntake intake(replayCore);
  const evdev::RecordingText read = evdev::ReadRecording(recording);
  Names replayNames;
  for (const evdev::RecordingLine& line : read.lines)
    if (line.kind == evdev::RecordingLine::Device) replayNames.identities[line.device] = line.identity;
  RaceDesk replayed(texts::Language::English, replayNames.Namer());
  intake.StartRun(false);
  const auto problems = evdev::Replay(
      read, intake, [&] { replayCore.Drain([&](const capture::StampedEvent& event) { replayed.Take(event); }); });
  // The message is streamed only when the check fails, so front() is called only on a non-empty
  // list.
  EXPECT_TRUE(problems.empty()) << problems.front();
  replayed.Stop();
  EXPECT_EQ(replayed.Csv(), liveCsv);
  // Both pages get the same fixed date, so any difference comes from the rows or the summary.
  EXPECT_EQ(replayed.Page({2026, 12, 13, 8, 0, 0}), live.Page({2026, 12, 13, 8, 0, 0}));
}

TEST(RaceDesk, SaysTheVerdictInTheWindowsWordsInEitherLanguage) {
  for (const texts::Language language : {texts::Language::English, texts::Language::Chinese}) {
    // No event is fed, so the line comes from an empty session and must still start with the
    // gauge's figure.
    RaceDesk desk(language, [](cr::DeviceKey) { return std::wstring(); });
    EXPECT_FALSE(desk.VerdictLine().empty());
    EXPECT_EQ(desk.VerdictLine().substr(0, desk.Gauge().figure.size()), desk.Gauge().figure);
  }
}

// Ctrl+S where the documents folder cannot be: a clear error, and the rows stay for a later save.
TEST(RaceDesk, ASaveIntoAFolderThatCannotBeSaysWhyAndKeepsTheRows) {
  capture::StampingCore core;
  RaceDesk desk(texts::Language::English, [](cr::DeviceKey) { return std::wstring(); });
  core.StartRun(1'000'000);
  cr::PressOutcome outcome;
  // Presses go straight to the core without a reader, 3200 µs apart, giving one row.
  core.Press({cr::Side::Left, false, 1'000'000}, outcome);
  core.Press({cr::Side::Right, false, 1'003'200}, outcome);
  core.Drain([&](const capture::StampedEvent& event) { desk.Take(event); });
  ASSERT_EQ(desk.Rows().size(), 1u);
  char folder[] = "/tmp/click-race-save-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string notAFolder = std::string(folder) + "/documents";
  // A plain file named "documents" makes any path beneath it fail with ENOTDIR.
  ASSERT_EQ(posix::WriteWholeFile(notAFolder, "a file, not a folder"), 0);
  const posix::NewFile failed = posix::WriteNewFile(notAFolder + "/missing", "run.csv", desk.Csv());
  EXPECT_EQ(failed.error, ENOTDIR);
  EXPECT_NE(texts::SaveFailedText(base::Utf16(std::strerror(failed.error)), texts::Language::English)
                .find(L"Not a directory"),
            std::wstring::npos);
  // The failed save leaves the desk's rows untouched, so the second save still has them.
  EXPECT_EQ(desk.Rows().size(), 1u);
  const posix::NewFile saved = posix::WriteNewFile(folder, "run.csv", desk.Csv());
  EXPECT_EQ(saved.error, 0);
  unlink(saved.path.c_str());
  unlink(notAFolder.c_str());
  rmdir(folder);
}

}  // namespace
}  // namespace terminal
