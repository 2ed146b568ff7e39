// The two sides of a stroke: the left button-down and the right button-down.
#pragma once

#include <cstddef>
#include <cstdint>

namespace click_race {

enum class Side : std::uint8_t { Left, Right };

constexpr Side Other(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

// Per-side storage: kSides elements, the left side's at 0 and the right side's at 1.
inline constexpr std::size_t kSides = 2;
constexpr std::size_t SideIndex(Side side) { return side == Side::Left ? 0 : 1; }

}  // namespace click_race
