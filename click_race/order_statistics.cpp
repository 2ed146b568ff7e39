#include "click_race/order_statistics.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace click_race {
namespace {

// The value of rank `index` (from 0) in ascending order: a selection, not a sort, since the report
// rate takes its figures on the stamping thread.
double AtRank(std::vector<double>& values, std::size_t index) {
  const auto at = values.begin() + static_cast<std::ptrdiff_t>(index);
  std::nth_element(values.begin(), at, values.end());
  return *at;
}

bool Answerable(const std::vector<double>& values, double fraction) {
  return !values.empty() && fraction >= 0 && fraction <= 1;  // false for NaN too
}

}  // namespace

std::optional<double> Median(std::vector<double> values) {
  const std::size_t n = values.size();
  if (n == 0) return std::nullopt;
  const double upper = AtRank(values, n / 2);
  if (n % 2) return upper;
  // After the selection the lower half holds the n/2 smallest: its largest is the other middle value.
  const double lower = *std::max_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n / 2));
  return (lower + upper) / 2;
}

std::optional<double> NearestRank(std::vector<double> values, double fraction) {
  if (!Answerable(values, fraction)) return std::nullopt;
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(values.size())));
  return AtRank(values, std::max<std::size_t>(rank, 1) - 1);
}

std::optional<double> QuantileRoundedDown(std::vector<double> values, double fraction) {
  if (!Answerable(values, fraction)) return std::nullopt;
  return AtRank(values, static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1)));
}

std::optional<double> QuantileRoundedToNearest(std::vector<double> values, double fraction) {
  if (!Answerable(values, fraction)) return std::nullopt;
  return AtRank(values, static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5));
}

}  // namespace click_race
