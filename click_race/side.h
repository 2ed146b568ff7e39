// The two sides of a stroke: the left button-down and the right button-down.
#pragma once

#include <cstdint>

namespace click_race {

enum class Side : std::uint8_t { Left, Right };

constexpr Side Other(Side side) { return side == Side::Left ? Side::Right : Side::Left; }

}  // namespace click_race
