/*
 * Flags each stroke and names the two mice. FlagStroke marks injection and chatter on either side,
 * and marks same-device only once at least two devices have been seen and the left device is
 * known. MouseNaming::Classify fixes A and B from the first fair stroke: both devices known and
 * distinct, neither injected, verdict not a failed collision. After that, each fair stroke is
 * matched to A/B directly or swapped, and the winning mouse is named.
 */
#include "click_race/stroke_devices.h"

namespace click_race {

bool AttributionInForce(std::size_t devicesSeen) { return devicesSeen >= 2; }

StrokeFlags FlagStroke(const StrokeOrigins& origins, std::size_t devicesSeen) {
  const bool injected = origins.left.injected || origins.right.injected;
  const bool sameDevice = AttributionInForce(devicesSeen) && origins.left.device != kUnknownDevice &&
                          origins.left.device == origins.right.device;
  StrokeFlags flags;
  flags.sameDevice = sameDevice;
  flags.injected = injected;
  flags.chatter = origins.left.chatter || origins.right.chatter;
  return flags;
}

StrokeMice MouseNaming::Classify(const StrokeOrigins& origins, StrokeVerdict verdict) {
  const DeviceIndex left = origins.left.device;
  const DeviceIndex right = origins.right.device;
  const bool fair = verdict != StrokeVerdict::CollisionFailed && left != kUnknownDevice && right != kUnknownDevice &&
                    left != right && !origins.left.injected && !origins.right.injected;
  if (fair && !Named()) {
    a_ = left;
    b_ = right;
  }
  StrokeMice mice;
  mice.a = a_;
  mice.b = b_;
  if (!fair || !Named()) return mice;
  if (left == a_ && right == b_) {
    mice.swapped = false;
  } else if (left == b_ && right == a_) {
    mice.swapped = true;
  } else {
    // The stroke stays unpaired, with no winner, but still reports the named A and B.
    return mice;  // a third device took part
  }
  mice.paired = true;
  const bool leftWon = verdict == StrokeVerdict::LeftFaster;
  // When swapped, the left device is B, so a left win means B won.
  mice.winner = leftWon != mice.swapped ? Mouse::A : Mouse::B;
  return mice;
}

}  // namespace click_race
