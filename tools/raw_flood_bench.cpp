// A mouse moving at 8 kHz while strokes are struck: 8,000 relative moves a second for 10 s from
// one thread (each reaches the hook and raw input), strokes with a 3 ms gap every 50 ms from
// another, through the real hook, pad and raw input of a run. Prints whether every stroke got its
// row and its device, the gaps the hook stamped, the processor time each thread spent (and the
// stamping thread's per move) and the report rate the tool measured for the flood.
// usage: raw_flood_bench [seconds]
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "click_race/order_statistics.h"
#include "forms/forms.h"
#include "shell/main_form.h"
#include "win32/testing/input.h"
#include "win32/testing/message_pump.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

using win32::testing::MouseInput;
using win32::testing::Send;

// Serves messages as the application's loop does.
const win32::testing::MessagePump Pump(&forms::Application::Dispatch);

void SpinUntil(Clock::time_point until) {
  while (Clock::now() < until) {
  }
}

double Seconds(const FILETIME& time) {
  return (static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e7;
}

double ProcessorSeconds(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
  return Seconds(kernel) + Seconds(user);
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  TMainForm form;
  form.Show();
  SetForegroundWindow(form.Handle());
  Pump(100ms);
  form.StartRun();
  if (!form.Hooked()) {
    std::printf("the run did not start\n");
    return 1;
  }
  const double stampingBefore = ProcessorSeconds(form.Stamping().ThreadHandle());
  const double windowBefore = ProcessorSeconds(GetCurrentThread());

  std::atomic<bool> stop{false};
  std::atomic<long long> moves{0};
  std::thread mover([&] {
    // 8,000 a second, in steps of 125 us; a step that ran late is not made up.
    auto next = Clock::now();
    while (!stop) {
      next += 125us;
      Send(MouseInput(MOUSEEVENTF_MOVE, moves % 2 ? 1 : -1));
      ++moves;
      SpinUntil(next);
    }
  });
  const int strokes = seconds * 20;
  std::thread striker([&] {
    for (int i = 0; i < strokes; ++i) {
      Send(MouseInput(MOUSEEVENTF_LEFTDOWN));
      SpinUntil(Clock::now() + 3ms);
      Send(MouseInput(MOUSEEVENTF_RIGHTDOWN));
      Send(MouseInput(MOUSEEVENTF_LEFTUP));
      Send(MouseInput(MOUSEEVENTF_RIGHTUP));
      std::this_thread::sleep_for(47ms);
    }
    stop = true;
  });
  const auto started = Clock::now();
  while (!stop) Pump(20ms);
  striker.join();
  mover.join();
  const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
  Pump(700ms);  // the last presses settle
  const double stampingTime = ProcessorSeconds(form.Stamping().ThreadHandle()) - stampingBefore;
  const double windowTime = ProcessorSeconds(GetCurrentThread()) - windowBefore;
  form.StopRun();

  const auto& entries = form.Session().Ledger().Entries();
  int attributed = 0, collided = 0;
  std::vector<double> gaps;
  const double frequency = static_cast<double>(form.Stamping().Frequency());
  for (const click_race::LedgerEntry& entry : entries) {
    if (entry.stroke.collided) ++collided;
    if (entry.complete && entry.origins.left.device != click_race::kUnknownDevice &&
        entry.origins.right.device != click_race::kUnknownDevice) {
      ++attributed;
    }
    gaps.push_back((entry.stroke.rightCounter - entry.stroke.leftCounter) * 1000.0 / frequency);
  }
  const auto at = [&](double p) { return click_race::QuantileRoundedDown(gaps, p).value_or(0); };
  std::printf("flood: %lld moves in %.1f s (%.0f a second)\n", moves.load(), elapsed, moves.load() / elapsed);
  std::printf(
      "strokes: %d struck, %zu rows, %d collided, %d with both devices, %llu presses missed, %llu events dropped\n",
      strokes, entries.size(), collided, attributed, static_cast<unsigned long long>(form.Session().MissedPresses()),
      static_cast<unsigned long long>(form.Stamping().Dropped()));
  std::printf("gap stamped for 3 ms: min %.3f, median %.3f, p90 %.3f, max %.3f ms\n", at(0), at(0.5), at(0.9), at(1));
  std::printf(
      "processor time: stamping thread %.2f s (%.0f %% of one core, %.1f us a move), window thread %.2f s (%.0f %%)\n",
      stampingTime, 100 * stampingTime / elapsed, 1e6 * stampingTime / static_cast<double>(moves.load()), windowTime,
      100 * windowTime / elapsed);
  for (const click_race::DeviceKey device : form.Rates().Measured()) {
    const click_race::ReportRate rate = *form.Rates().RateOf(device);
    std::printf("report rate measured: %.1f Hz (nominal %d), %llu reports over %.1f s, %s; %llu batches dropped\n",
                rate.measuredHz, rate.nominalHz.value_or(0), static_cast<unsigned long long>(rate.reports),
                rate.seconds, rate.method == click_race::RateMethod::Batches ? "in batches" : "one at a time",
                static_cast<unsigned long long>(form.Stamping().ReportsDropped()));
  }
  form.Close();
  return entries.size() == static_cast<std::size_t>(strokes) && attributed == strokes ? 0 : 1;
}
