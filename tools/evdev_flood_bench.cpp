// Prints what two mice moving at 8000 reports a second each do to strokes struck meanwhile, read by
// the real evdev reader through two pipes: strokes struck against rows made, how long a stroke takes
// from its closing press to the race's thread, and the reader thread's CPU. Asserts nothing; exits 1
// only when a stroke lost its row or its order.
// Usage: evdev_flood_bench [strokes, default 200]
#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "click_race/order_statistics.h"
#include "evdev/evdev_reader.h"
#include "evdev/test_input_events.h"
#include "terminal/race_desk.h"

namespace {

namespace cr = click_race;

constexpr std::int64_t kReportMicros = 125;  // 8000 motion reports a second per device
// A press closer than the session's chatter time to its side's release does not count: 25 ms apart.
constexpr std::int64_t kStrokeMicros = 25'000;
constexpr std::int64_t kHoldMicros = 2'000;  // each press is released this long after the later one
// A left ahead when positive, B right ahead when negative; 0: both at once.
constexpr std::int64_t kGaps[] = {200, -200, 500, -500, 1'000, -1'000, 2'000, -2'000, 5'000, -5'000, 0};

std::int64_t MonotonicMicros() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

void SleepUntil(std::int64_t micros) {
  const timespec at{static_cast<time_t>(micros / 1'000'000), static_cast<long>(micros % 1'000'000) * 1000};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

double ThreadCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One report, one write: a write below PIPE_BUF is never split, so no other report lands inside it.
void WriteReport(int fd, std::int64_t stamp, std::uint16_t type, std::uint16_t code, std::int32_t value) {
  const input_event report[2] = {evdev::test_input::Record(stamp, type, code, value),
                                 evdev::test_input::Record(stamp, EV_SYN, SYN_REPORT, 0)};
  if (write(fd, report, sizeof report) != static_cast<ssize_t>(sizeof report)) {
    std::perror("evdev_flood_bench: write");
    std::exit(2);
  }
}

struct Press {
  std::int64_t at;
  bool mouseA;  // A's left, else B's right
  int value;    // 1 down, 0 up
};

}  // namespace

int main(int argc, char** argv) {
  const int strokes = argc > 1 ? std::atoi(argv[1]) : 200;
  capture::StampingCore core;
  evdev::EvdevReader reader(core);
  int a[2], b[2];
  // The pipes are as deep as a node's buffer is not: the reader must keep up, not the writer wait.
  if (pipe2(a, O_CLOEXEC | O_NONBLOCK) != 0 || pipe2(b, O_CLOEXEC | O_NONBLOCK) != 0) return 2;
  // The writer waits rather than fail when the reader falls behind: its lateness then shows.
  fcntl(a[1], F_SETFL, 0);
  fcntl(b[1], F_SETFL, 0);
  fcntl(a[1], F_SETPIPE_SZ, 1 << 20);
  fcntl(b[1], F_SETPIPE_SZ, 1 << 20);
  posix::UniqueFd writeA(a[1]), writeB(b[1]);
  std::map<evdev::DeviceId, evdev::EvdevIdentity> identities;
  const evdev::EvdevIdentity tabletA{3, 0x0627, 1, 1, "Tablet", "usb-1/input0", "", "pipe:a"};
  const evdev::EvdevIdentity tabletB{3, 0x0627, 1, 1, "Tablet", "usb-2/input0", "", "pipe:b"};
  identities[reader.Add(std::make_unique<evdev::StreamSource>(posix::UniqueFd(a[0]), tabletA))] = tabletA;
  identities[reader.Add(std::make_unique<evdev::StreamSource>(posix::UniqueFd(b[0]), tabletB))] = tabletB;
  const std::string priority = reader.Start();
  if (reader.StartRun(false).error != 0) return 2;
  terminal::RaceDesk desk(texts::Language::English, [&](cr::DeviceKey key) {
    return evdev::SessionDeviceName(identities.at(static_cast<evdev::DeviceId>(key)));
  });

  // The script (200 strokes: 5 s): every stroke's presses and releases on the clock, from 200 ms on.
  const std::int64_t start = MonotonicMicros() + 200'000;
  std::vector<Press> presses;
  std::vector<std::int64_t> gaps;
  for (int i = 0; i < strokes; ++i) {
    const std::int64_t gap = kGaps[i % std::size(kGaps)], t = start + i * kStrokeMicros;
    const std::int64_t left = gap >= 0 ? t : t - gap, right = gap >= 0 ? t + gap : t;
    const std::int64_t up = std::max(left, right) + kHoldMicros;
    presses.insert(presses.end(), {{left, true, 1}, {right, false, 1}, {up, true, 0}, {up + 1, false, 0}});
    gaps.push_back(gap);
  }
  std::stable_sort(presses.begin(), presses.end(), [](const Press& x, const Press& y) { return x.at < y.at; });
  const std::int64_t end = start + strokes * kStrokeMicros + 100'000;

  // The writer: one motion report per device every 125 µs, the script's buttons in between, each
  // stamped at the time it is written (as the kernel would stamp it).
  std::atomic<double> writerCpu{0};
  std::atomic<std::uint64_t> motionReports{0};
  std::thread writer([&] {
    prctl(PR_SET_TIMERSLACK, 1UL);
    const double cpu0 = ThreadCpuSeconds();
    std::size_t next = 0;
    std::uint64_t reports = 0;
    for (std::int64_t t = start - 100'000; t < end; t += kReportMicros) {
      SleepUntil(t);
      for (; next < presses.size() && presses[next].at <= t; ++next) {
        const Press& p = presses[next];
        SleepUntil(p.at);
        WriteReport(p.mouseA ? writeA.Get() : writeB.Get(), p.at, EV_KEY, p.mouseA ? BTN_LEFT : BTN_RIGHT, p.value);
      }
      const std::int32_t step = (t / kReportMicros) % 2 ? 1 : -1;
      WriteReport(writeA.Get(), t, EV_REL, REL_X, step);
      WriteReport(writeB.Get(), t, EV_ABS, ABS_X, static_cast<std::int32_t>(t / kReportMicros % 32768));
      reports += 2;
    }
    motionReports = reports;
    writerCpu = ThreadCpuSeconds() - cpu0;
  });

  // The race's thread, as the program's: waits on the reader's wake and drains the core.
  const double processCpu0 = ProcessCpuSeconds(), mainCpu0 = ThreadCpuSeconds();
  std::vector<double> latencies;
  std::size_t strokesSeen = 0;
  const auto drain = [&] {
    core.Drain([&](const capture::StampedEvent& event) {
      if (const auto* stroke = std::get_if<cr::Stroke>(&event)) {
        ++strokesSeen;
        if (stroke->collided)
          latencies.push_back((MonotonicMicros() - std::max(stroke->leftCounter, stroke->rightCounter)) / 1000.0);
      }
      desk.Take(event);
    });
  };
  while (MonotonicMicros() < end + 200'000) {
    pollfd fd{reader.WakeFd(), POLLIN, 0};
    poll(&fd, 1, 20);
    reader.ClearWake();
    drain();
  }
  writer.join();
  const double mainCpu = ThreadCpuSeconds() - mainCpu0, processCpu = ProcessCpuSeconds() - processCpu0;
  const double seconds = (end - start + 100'000) / 1e6;
  reader.StopRun();
  drain();
  desk.Stop();

  const std::vector<cr::StrokeRow> rows = desk.Rows();
  std::size_t wrongOrder = 0, notCounted = 0;
  for (std::size_t i = 0; i < rows.size() && i < gaps.size(); ++i) {
    const cr::FasterMouse expected = gaps[i] > 0   ? cr::FasterMouse::A
                                     : gaps[i] < 0 ? cr::FasterMouse::B
                                                   : cr::FasterMouse::Unknown;
    wrongOrder += rows[i].faster != expected;
    notCounted += rows[i].counted != cr::Counted::Yes;
  }
  std::printf("reader priority: %s\n", priority.c_str());
  std::printf("motion: %llu reports over %.1f s (%.0f a second per device)\n",
              static_cast<unsigned long long>(motionReports.load()), seconds, motionReports.load() / seconds / 2);
  std::printf("strokes struck %d, strokes handed over %zu, rows made %zu, valid %u, not counted %zu, wrong order %zu\n",
              strokes, strokesSeen, rows.size(), desk.ValidStrokes(), notCounted, wrongOrder);
  std::printf("events lost to a full hand-over: %llu, button changes lost: %llu\n",
              static_cast<unsigned long long>(core.Dropped()), static_cast<unsigned long long>(reader.LostChanges()));
  std::printf(
      "closing press's stamp (its write's clock) to its stroke drained on the race's thread: "
      "median %.3f ms, p99 %.3f ms, max %.3f ms\n",
      cr::Median(latencies).value_or(0), cr::QuantileRoundedDown(latencies, 0.99).value_or(0),
      latencies.empty() ? 0.0 : *std::max_element(latencies.begin(), latencies.end()));
  // The reader's thread is its own and private: its CPU is the process's minus the two threads here.
  const double readerCpu = processCpu - writerCpu.load() - mainCpu;
  std::printf(
      "reader thread CPU (process CPU minus the writer's and the race thread's): %.3f s, %.1f%% of one core; "
      "writer %.1f%%, race thread %.1f%%\n",
      readerCpu, 100 * readerCpu / seconds, 100 * writerCpu.load() / seconds, 100 * mainCpu / seconds);
  return rows.size() == static_cast<std::size_t>(strokes) && wrongOrder == 0 ? 0 : 1;
}
