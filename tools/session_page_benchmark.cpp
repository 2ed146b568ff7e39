// Cost of a session's page: the time to draw it and its size in bytes, at sessions of marks (up to
// the marked count) and of densities (beyond it), up to 100,000 strokes. With --write-pages=DIR
// it also leaves each page there as session_page_<strokes>.html, to open in a browser.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "click_race/session_statistics.h"
#include "reports/session_page.h"
#include "reports/test_stroke_rows.h"

namespace {

using click_race::StrokeRow;
namespace test_rows = reports::test_rows;

constexpr std::int64_t kFrequency = 10'000'000;

// A session like a real one: margins around 1.5 ms with a spread of 2 ms, the sides swapped every
// 20 strokes, one stroke in 50 failed and one in 100 flagged.
struct Session {
  std::vector<StrokeRow> rows;
  reports::CsvSummary summary;
};

Session MakeSession(std::size_t strokes) {
  std::mt19937_64 random(7);
  std::normal_distribution<double> margin(1.5, 2.0);
  click_race::SessionStatistics statistics(kFrequency);
  Session session;
  session.rows.reserve(strokes);
  for (std::uint32_t n = 1; n <= strokes; ++n) {
    const bool swapped = (n / 20) % 2 == 1;
    const auto aAhead = static_cast<std::int64_t>(margin(random) * 1e4);
    const std::int64_t left = std::int64_t{n} * kFrequency, right = swapped ? left - aAhead : left + aAhead;
    StrokeRow row = test_rows::CountedRow(n, left, right, kFrequency, swapped, L"046D:C08B", L"046D:C077");
    if (n % 50 == 0)
      row = test_rows::FailedRow(row);
    else if (n % 100 == 1)
      row = test_rows::FlaggedRow(row, {.injected = true});
    else
      statistics.AddStamps(left, right, swapped);
    session.rows.push_back(std::move(row));
  }
  session.summary = reports::SummaryOf(statistics);
  return session;
}

reports::PageHeading Heading() {
  reports::PageHeading heading;
  heading.waiting = false;
  heading.figure = L"1.50";
  heading.interval = L"95%: 1.46 to 1.54 ms";
  heading.summary = L"A faster in 70000 of 97000 \u00B7 p < 0.0001";
  heading.mouseA = L"046D:C08B";
  heading.mouseB = L"046D:C077";
  heading.date = {2026, 12, 12, 15, 4, 5};
  heading.frequency = kFrequency;
  return heading;
}

std::string pagesFolder;

void DrawPage(benchmark::State& state) {
  const Session session = MakeSession(static_cast<std::size_t>(state.range(0)));
  const reports::PageHeading heading = Heading();
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string page = reports::SessionPage(session.rows, session.summary, heading);
    bytes = page.size();
    benchmark::DoNotOptimize(page.data());
  }
  state.counters["page_bytes"] = static_cast<double>(bytes);
  if (!pagesFolder.empty()) {
    std::ofstream(pagesFolder + "/session_page_" + std::to_string(state.range(0)) + ".html", std::ios::binary)
        << reports::SessionPage(session.rows, session.summary, heading);
  }
}
BENCHMARK(DrawPage)->Arg(10)->Arg(2000)->Arg(2100)->Arg(100'000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kOption = "--write-pages=";
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], kOption, std::strlen(kOption)) == 0) pagesFolder = argv[i] + std::strlen(kOption);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
