// A recording played back through the same intake as live nodes, line by line in the order the
// reader wrote them, so that the run comes out as it did.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "evdev/event_intake.h"
#include "evdev/event_recording.h"

namespace evdev {

// Plays every line into `intake` (its run started by the caller); `afterBatch` runs after each
// wake's reads (a T line), where the live reader would tell the race that events wait. Returns
// what did not fit: events of devices never announced, a device announced twice, a drop without
// its button state, the end of a device never announced, unknown event types, stamps going
// backwards (with the recording's own problems), at most kProblemsShown of them and how many more.
std::vector<std::string> Replay(const RecordingText& recording, EventIntake& intake,
                                const std::function<void()>& afterBatch);

}  // namespace evdev
