// Order statistics of a set of values: the median and the ranks that stand for a fraction of them.
// The files, the page and the window show figures made by different rank rules, each kept as it
// was first written so that saved and shown figures never change; each rule is named here for
// what it is. Every one takes the values in any order and answers nothing for no values or for a
// fraction outside [0, 1].
#pragma once

#include <optional>
#include <vector>

namespace click_race {

// The middle value; of an even count, the mean of the two middle values.
std::optional<double> Median(std::vector<double> values);

// The nearest rank: the smallest value with at least `fraction` of the values at or below it, the
// ⌈fraction·n⌉-th smallest (the smallest for 0).
std::optional<double> NearestRank(std::vector<double> values, double fraction);

// The value at position fraction·(n − 1) in ascending order (from 0), the position rounded down.
std::optional<double> QuantileRoundedDown(std::vector<double> values, double fraction);

// The value at position fraction·(n − 1) in ascending order (from 0), the position rounded to the
// nearest, a half up.
std::optional<double> QuantileRoundedToNearest(std::vector<double> values, double fraction);

}  // namespace click_race
