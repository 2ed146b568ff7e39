#include "click_race/report_rate.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "click_race/order_statistics.h"

namespace click_race {
namespace {

constexpr double kChunkSeconds = 0.5;
constexpr double kFigureSeconds = 1.0;
constexpr std::size_t kMinimumSingleGaps = 20;
constexpr std::size_t kGapsKept = 8192;  // the newest, for the spread
// Reports that came several at a time beyond this share: the gaps between arrivals say nothing
// of the rate, only the count over time does.
constexpr double kBatchedShare = 0.1;
// A mouse keeps its period: the middle half of its times per report lies within this share of
// their median (jitter and late reads included); beyond it the source keeps no period.
constexpr double kPeriodicSpread = 0.5;

}  // namespace

std::optional<int> NominalRate(double measuredHz) {
  if (!(measuredHz > 0) || !std::isfinite(measuredHz)) return std::nullopt;
  int nearest = kNominalRatesHz.front();
  for (const int nominal : kNominalRatesHz) {
    if (std::fabs(std::log(measuredHz / nominal)) < std::fabs(std::log(measuredHz / nearest))) nearest = nominal;
  }
  if (std::fabs(measuredHz - nearest) > 0.15 * nearest) return std::nullopt;
  return nearest;
}

ReportRateMeter::ReportRateMeter(std::int64_t frequency)
    : frequency_(std::max<std::int64_t>(frequency, 1)), pauseTicks_(std::max<std::int64_t>(frequency_ / 50, 1)) {}

void ReportRateMeter::Add(std::int64_t stamp, std::uint32_t reports) {
  if (reports == 0) return;
  if (lastStamp_ && stamp < *lastStamp_) {
    ++rejected_;
    return;
  }
  if (lastStamp_ && stamp == *lastStamp_ && !open_.empty()) {
    open_.back().reports += reports;
    return;
  }
  // A gap of a pause, or the first batch: the start of a stretch of motion, whose reports came
  // over a time nobody saw.
  const std::int64_t gap = lastStamp_ ? stamp - *lastStamp_ : -1;
  if (gap < 0 || gap >= pauseTicks_) {
    open_.push_back({-1, reports});
  } else {
    open_.push_back({gap, reports});
    openTicks_ += gap;
  }
  lastStamp_ = stamp;
  if (static_cast<double>(openTicks_) >= kChunkSeconds * static_cast<double>(frequency_)) CloseChunk();
}

ReportRateMeter::Chunk ReportRateMeter::Measure(const std::vector<Batch>& batches, double ticksPerMs) {
  Chunk chunk;
  std::int64_t ticks = 0;
  std::uint64_t batchedReports = 0;
  for (const Batch& batch : batches) {
    if (batch.gapTicks < 0) continue;
    ticks += batch.gapTicks;
    chunk.reports += batch.reports;
    if (batch.reports > 1)
      batchedReports += batch.reports;
    else
      chunk.singleGapsMs.push_back(static_cast<double>(batch.gapTicks) / ticksPerMs);
  }
  if (ticks == 0 || chunk.reports == 0) return chunk;
  chunk.seconds = static_cast<double>(ticks) / (ticksPerMs * 1000.0);
  chunk.batched = static_cast<double>(batchedReports) > kBatchedShare * static_cast<double>(chunk.reports);
  // The period: the median time per report over the batches (a gap over the reports it brought),
  // which a lost report or a slow stretch moves little. With too few batches, or where the times
  // spread too widely for a period (a source that keeps none, as a program's injected moves), the
  // mean: the reports counted over the time.
  double periodTicks = static_cast<double>(ticks) / static_cast<double>(chunk.reports);
  std::vector<double> perReport;
  for (const Batch& batch : batches) {
    if (batch.gapTicks >= 0) perReport.push_back(static_cast<double>(batch.gapTicks) / batch.reports);
  }
  if (perReport.size() >= kMinimumSingleGaps) {
    const double median = *QuantileRoundedDown(perReport, 0.5);
    const double spread = *QuantileRoundedDown(perReport, 0.75) - *QuantileRoundedDown(perReport, 0.25);
    if (spread <= kPeriodicSpread * median) periodTicks = median;
  }
  // Reports that were lost leave their periods in the time the chunk spans, and count. Counted from
  // the whole span, never gap by gap: a report read late and the next read early (the reader was
  // busy, then caught up) leave a long gap and a short one, and nothing was lost. A gap of several
  // periods is no interval of the spread.
  if (!(periodTicks > 0)) periodTicks = static_cast<double>(ticks) / static_cast<double>(chunk.reports);
  chunk.intervals = std::max(static_cast<double>(chunk.reports), std::round(static_cast<double>(ticks) / periodTicks));
  std::vector<double> intervalsMs;
  for (const Batch& batch : batches) {
    if (batch.gapTicks < 0) continue;
    const double periods = std::round(static_cast<double>(batch.gapTicks) / periodTicks);
    if (batch.reports == 1 && periods <= 1) intervalsMs.push_back(static_cast<double>(batch.gapTicks) / ticksPerMs);
  }
  chunk.singleGapsMs = std::move(intervalsMs);
  return chunk;
}

void ReportRateMeter::Pool(const Chunk& chunk, bool fresh) {
  if (fresh) pooled_ = {};
  pooled_.seconds += chunk.seconds;
  pooled_.intervals += chunk.intervals;
  pooled_.reports += chunk.reports;
  pooled_.batched = pooled_.batched || chunk.batched;
  pooled_.singleGapsMs.insert(pooled_.singleGapsMs.end(), chunk.singleGapsMs.begin(), chunk.singleGapsMs.end());
  if (pooled_.singleGapsMs.size() > kGapsKept)
    pooled_.singleGapsMs.erase(pooled_.singleGapsMs.begin(), pooled_.singleGapsMs.end() - kGapsKept);
}

void ReportRateMeter::CloseChunk() {
  const Chunk chunk = Measure(open_, static_cast<double>(frequency_) / 1000.0);
  open_.clear();
  openTicks_ = 0;
  if (chunk.seconds <= 0 || chunk.intervals <= 0) return;
  const auto nominalOf = [](const Chunk& c) { return NominalRate(c.intervals / c.seconds); };
  if (pooled_.seconds <= 0 || nominalOf(chunk) == nominalOf(pooled_)) {
    Pool(chunk, false);
    doubt_.reset();
  } else if (doubt_ && nominalOf(*doubt_) == nominalOf(chunk)) {
    // Two chunks in a row at another rate: the mouse was switched. Only a figure that was shown
    // can have changed.
    changed_ = changed_ || rate_.has_value();
    Pool(*doubt_, true);
    Pool(chunk, false);
    doubt_.reset();
  } else {
    doubt_ = chunk;
  }
  if (pooled_.seconds < kFigureSeconds) return;
  ReportRate rate;
  rate.measuredHz = pooled_.intervals / pooled_.seconds;
  rate.nominalHz = NominalRate(rate.measuredHz);
  rate.method = pooled_.batched ? RateMethod::Batches : RateMethod::Intervals;
  if (pooled_.singleGapsMs.size() >= kMinimumSingleGaps) {
    rate.spreadLowMs = QuantileRoundedDown(pooled_.singleGapsMs, 0.05);
    rate.spreadHighMs = QuantileRoundedDown(pooled_.singleGapsMs, 0.95);
  }
  rate.reports = pooled_.reports;
  rate.seconds = pooled_.seconds;
  rate.changed = changed_;
  rate_ = rate;
}

}  // namespace click_race
