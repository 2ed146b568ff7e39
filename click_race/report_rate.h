// How often a mouse reports, measured from the arrival of its reports: every packet counts, motion
// included. A mouse reports a press at its next poll, so its rate bounds how late any press of it
// can be seen. Nothing here assumes a rate from a device's name or descriptor.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace click_race {

inline constexpr std::array<int, 7> kNominalRatesHz = {125, 250, 500, 1000, 2000, 4000, 8000};

// The nominal rate a measured one stands for: the nearest on a log scale, and none when the
// measurement lies more than 15 % from every nominal rate (a made-up rate is worse than none).
std::optional<int> NominalRate(double measuredHz);

// How the rate was found.
enum class RateMethod {
  Intervals,  // reports came one at a time: counted between their arrivals, a lost one counted in its gap
  Batches,    // reports came several at a time (a fast mouse's are handed over in batches): counted per time
};

struct ReportRate {
  double measuredHz = 0;
  std::optional<int> nominalHz;
  RateMethod method = RateMethod::Intervals;
  // The 5th and 95th percentile of the gaps between reports that came one at a time, in ms;
  // none where too few did.
  std::optional<double> spreadLowMs, spreadHighMs;
  std::uint64_t reports = 0;  // counted into this figure
  double seconds = 0;         // of motion they span, pauses left out
  bool changed = false;       // the mouse changed its rate during the measurement: this is the newer one
};

// Measures one device's report rate from batches of its reports as they are handed over. The
// figure comes from stretches of motion (a gap of 20 ms or more is the mouse held still, and is
// left out) in chunks of half a second; a chunk whose nominal rate differs from the figure's, once
// the next chunk agrees with it, starts a new figure marked as changed. Amortised O(1) a batch,
// memory O(one chunk).
class ReportRateMeter {
 public:
  // `frequency`: the stamps' counter ticks per second.
  explicit ReportRateMeter(std::int64_t frequency);

  // `reports` reports of the device handed over together, stamped `stamp`. A stamp before the
  // last one is set aside (counted in Rejected); an equal one adds to the same batch.
  void Add(std::int64_t stamp, std::uint32_t reports);

  // None until a second of motion has been seen, and while the newest chunks disagree.
  std::optional<ReportRate> Rate() const { return rate_; }
  std::uint64_t Rejected() const { return rejected_; }
  // The gaps of the current figure's reports that came one at a time, in ms, oldest first (the
  // newest 8192): what its spread is taken from.
  const std::vector<double>& IntervalsMs() const { return pooled_.singleGapsMs; }

 private:
  struct Batch {
    std::int64_t gapTicks;  // since the batch before, within the stretch of motion
    std::uint32_t reports;
  };
  struct Chunk {
    double seconds = 0;
    double intervals = 0;       // report intervals the chunk spans, lost reports included
    std::uint64_t reports = 0;  // reports that arrived
    bool batched = false;
    std::vector<double> singleGapsMs;
  };
  void CloseChunk();
  static Chunk Measure(const std::vector<Batch>& batches, double ticksPerMs);
  void Pool(const Chunk& chunk, bool fresh);

  std::int64_t frequency_;
  std::int64_t pauseTicks_;
  std::optional<std::int64_t> lastStamp_;
  std::vector<Batch> open_;  // the chunk being filled
  std::int64_t openTicks_ = 0;
  Chunk pooled_;                // every chunk of the current figure
  std::optional<Chunk> doubt_;  // a chunk at another rate, waiting for the next to agree
  bool changed_ = false;
  std::optional<ReportRate> rate_;
  std::uint64_t rejected_ = 0;
};

}  // namespace click_race
