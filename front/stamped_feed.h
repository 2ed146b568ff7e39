// The one way a front end hands what the stamping core stamped to the race session, whichever
// platform stamped it.
#pragma once

#include <cstdint>
#include <optional>

#include "capture/stamping_core.h"
#include "click_race/race_session.h"

namespace front {

// Feeds one event of the stamping core's hand-over to `session`, in the order handed over. A run's
// start is fed nothing: only the front end can make the run's new session (its devices' names,
// whether raw input reaches it), so its counter frequency comes back for that.
std::optional<std::int64_t> FeedStamped(click_race::RaceSession& session, const capture::StampedEvent& event);

}  // namespace front
