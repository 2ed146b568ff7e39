/*
 * Dispatches one stamped event to the race session by its variant alternative. Presses, releases,
 * strokes and raw downs and ups each go to their own session call; a run's start leaves the
 * session untouched and returns its counter frequency.
 */
#include "front/stamped_feed.h"

#include <type_traits>
#include <variant>

namespace front {

std::optional<std::int64_t> FeedStamped(click_race::RaceSession& session, const capture::StampedEvent& event) {
  return std::visit(
      [&session](const auto& item) -> std::optional<std::int64_t> {
        using Item = std::decay_t<decltype(item)>;
        if constexpr (std::is_same_v<Item, capture::RunStarted>)
          return item.frequency;
        else if constexpr (std::is_same_v<Item, capture::ButtonDown>)
          session.Press(item.side, item.stamp, item.injected);
        else if constexpr (std::is_same_v<Item, capture::ButtonUp>)
          session.Release(item.side, item.stamp);
        else if constexpr (std::is_same_v<Item, click_race::Stroke>)
          session.AddStroke(item);
        else if constexpr (std::is_same_v<Item, click_race::RawButtonDown>)
          session.RawDown(item);
        else
          session.RawUp(item);
        // Every fed event ends here, so an empty result is how the caller tells a fed event from a
        // new run.
        return std::nullopt;
      },
      event);
}

}  // namespace front
