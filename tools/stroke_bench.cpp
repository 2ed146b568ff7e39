// Prints what one stroke costs on the stamping thread (from its stamp to its hand-over) and on the
// window's thread (from the hand-over to its row, statistics and gauge), at the start of a run and
// at row 100,000, what painting the table costs there, and the memory a row takes; then how late
// the stamping thread's wait ends a coincidence window (its resolution here) and the processor
// time that thread takes when nothing happens, with a run on and off.
// usage: stroke_bench [rows]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "click_race/order_statistics.h"
#include "shell/main_form.h"
#include "shell/window_layout.h"
#include "texts/window_texts.h"
#include "win32/performance_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

// Figures of no samples print as 0.
double Median(const std::vector<double>& values) { return click_race::Median(values).value_or(0); }
double Percentile(const std::vector<double>& values, double p) {
  return click_race::QuantileRoundedDown(values, p).value_or(0);
}

SIZE_T PrivateBytes() {
  PROCESS_MEMORY_COUNTERS_EX counters{};
  counters.cb = sizeof counters;
  GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters), sizeof counters);
  return counters.PrivateUsage ? counters.PrivateUsage : counters.WorkingSetSize;
}

using win32::CounterNow;

std::vector<double> windowTake;

// One stroke through the stamping thread's press path (the hook's own, fed a stamp taken now),
// then the window's share: the row, attribution, the statistics and the gauge, timed apart.
void Stroke(TMainForm& form) {
  form.HandleButtonDown(click_race::Side::Left, CounterNow());
  form.HandleButtonDown(click_race::Side::Right, CounterNow());
  const auto before = Clock::now();
  form.TakeStamped();
  windowTake.push_back(std::chrono::duration<double, std::micro>(Clock::now() - before).count());
}

// Microseconds from stamp to hand-over of the latest `presses` button-downs.
std::vector<double> HookTimes(const TMainForm& form, std::size_t presses) {
  const double frequency = static_cast<double>(win32::CounterFrequency());
  std::vector<double> times;
  for (std::int32_t ticks : form.Stamping().RecentPressTicks(presses)) times.push_back(ticks * 1e6 / frequency);
  return times;
}

double ProcessorMs(HANDLE thread) {
  FILETIME created, exited, kernel, user;
  if (!GetThreadTimes(thread, &created, &exited, &kernel, &user)) return -1;
  const auto ms = [](FILETIME time) {
    return static_cast<double>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
  };
  return ms(kernel) + ms(user);
}

// Lone presses, each left to expire: how late after each window's end its wait ended.
void ReportExpiries(TMainForm& form, int presses) {
  const double frequency = static_cast<double>(win32::CounterFrequency());
  for (int i = 0; i < presses; ++i) {
    form.HandleButtonDown(click_race::Side::Left, CounterNow());
    Sleep(60);
  }
  form.TakeStamped();
  std::vector<double> late;
  for (std::int32_t ticks : form.Stamping().RecentExpiryLateness(presses)) late.push_back(ticks * 1e3 / frequency);
  if (late.empty()) return;
  std::printf(
      "window expiry, wait's end after the window's end (%zu windows): median %.3f ms, p90 %.3f ms, "
      "max %.3f ms, min %.3f ms\n",
      late.size(), Median(late), Percentile(late, 0.9), Percentile(late, 1), Percentile(late, 0));
}

// The stamping thread's processor time over `seconds` with nothing happening.
void ReportIdle(TMainForm& form, const char* when, int seconds) {
  const double before = ProcessorMs(form.Stamping().ThreadHandle());
  Sleep(seconds * 1000);
  std::printf("stamping thread idle %s: %.1f ms of processor time in %d s\n", when,
              ProcessorMs(form.Stamping().ThreadHandle()) - before, seconds);
}

double PaintTable(const TMainForm& form) {
  InvalidateRect(form.Table().Grid().Handle(), nullptr, FALSE);
  const auto start = Clock::now();
  UpdateWindow(form.Table().Grid().Handle());
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double PaintGauge(const TMainForm& form) {
  const RECT gauge{shell::kGauge.box.left, shell::kGauge.box.top, shell::kGauge.box.left + shell::kGauge.box.width,
                   shell::kGauge.box.top + shell::kGauge.box.height};
  InvalidateRect(form.Handle(), &gauge, FALSE);
  const auto start = Clock::now();
  UpdateWindow(form.Handle());
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The whole window, every picture, control and line of it.
double PaintWindow(const TMainForm& form) {
  InvalidateRect(form.Handle(), nullptr, FALSE);
  const auto start = Clock::now();
  UpdateWindow(form.Handle());
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// Attribution and the statistics take their part once the stroke's presses have settled; here
// every press settles at once (no raw input is registered), as the window takes it over.
void Report(const char* when, std::vector<double> hook, std::vector<double> take, std::vector<double> paint,
            std::vector<double> gauge) {
  std::printf(
      "%-22s hook, stamp to hand-over: median %5.2f us, p99 %5.2f us | window, stroke to row, statistics and gauge: "
      "median %6.2f us\n",
      when, Median(hook), Percentile(hook, 0.99), Median(take));
  std::printf("%-22s table paint: median %7.1f us | gauge paint: median %7.1f us\n", "", Median(paint), Median(gauge));
}

}  // namespace

int main(int argc, char** argv) {
  const int rows = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
  TMainForm form;
  form.Show();
  form.StartRun();
  // Presses are fed to the stamping thread directly: no system-wide hook, nothing pinned, and
  // every press settles at once (no raw input).
  form.StopRun();
  windowTake.reserve(rows + 1000);  // before the memory is measured

  std::vector<double> paint, gauge;
  for (int i = 0; i < 10; ++i) Stroke(form);
  const std::vector<double> firstHook = HookTimes(form, 20);
  for (int i = 0; i < 50; ++i) paint.push_back(PaintTable(form));
  for (int i = 0; i < 50; ++i) gauge.push_back(PaintGauge(form));
  Report("rows 1-10:", firstHook, windowTake, paint, gauge);
  std::vector<double> window;
  for (int i = 0; i < 50; ++i) window.push_back(PaintWindow(form));
  std::printf("%-22s whole window paint: median %7.1f us", "", Median(window));
  // Every warning at once, each on its own lines over the panel.
  constexpr texts::Language kEnglish = texts::Language::English;
  form.SetWarnings({texts::MiceNotSwitchedLine(kEnglish),
                    texts::JournalStoppedLine(true, 123456, L"There is not enough space on the disk", kEnglish),
                    texts::MissedPressesLine(1234567, false, kEnglish), texts::DroppedEventsLine(12345678, kEnglish),
                    texts::ChatterLine(999, 999, kEnglish)});
  window.clear();
  for (int i = 0; i < 50; ++i) window.push_back(PaintWindow(form));
  std::printf(" | with every warning shown: median %7.1f us\n", Median(window));
  form.SetWarnings({});

  const SIZE_T before = PrivateBytes();
  const int filled = form.StrokeCount();
  while (form.StrokeCount() < rows - 200) Stroke(form);
  const SIZE_T after = PrivateBytes();
  windowTake.clear();
  paint.clear();
  gauge.clear();
  while (form.StrokeCount() < rows) Stroke(form);
  const std::vector<double> lastHook = HookTimes(form, 400);
  for (int i = 0; i < 50; ++i) paint.push_back(PaintTable(form));
  for (int i = 0; i < 50; ++i) gauge.push_back(PaintGauge(form));
  char label[64];
  std::snprintf(label, sizeof label, "rows %d-%d:", rows - 199, rows);
  Report(label, lastHook, windowTake, paint, gauge);
  std::printf("memory: %.1f bytes per row (private bytes over %d rows)\n",
              static_cast<double>(after - before) / (form.StrokeCount() - 200 - filled),
              form.StrokeCount() - 200 - filled);
  std::printf("hand-over: %llu events dropped\n", static_cast<unsigned long long>(form.Stamping().Dropped()));
  ReportExpiries(form, 100);
  ReportIdle(form, "between runs", 3);
  form.StartRun();
  ReportIdle(form, "during a run (hook, pad, raw input)", 3);
  form.StopRun();
  form.Close();
  return 0;
}
