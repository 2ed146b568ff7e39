// Prints what one stroke costs on the stamping thread (from its stamp to its hand-over) and on the
// window's thread (from the hand-over to its row, statistics and gauge), at the start of a run and
// at row 100,000, what painting the table costs there, and the memory a row takes.
// usage: stroke_bench [rows]
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/main_form.h"
#include "shell/window_layout.h"
#include "win32/performance_counter.h"

namespace {

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * (values.size() - 1))];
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
  form.Close();
  return 0;
}
