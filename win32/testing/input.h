// Input injected as the system's own (SendInput): single events, and scripted sequences sent from
// a thread of their own while the test's thread serves its windows.
#pragma once

#include <windows.h>

#include <chrono>
#include <vector>

#include "win32/testing/message_pump.h"

namespace win32::testing {

// A button event or a relative move (`dx`, `dy` in mickeys, with MOUSEEVENTF_MOVE).
INPUT MouseInput(DWORD flags, LONG dx = 0, LONG dy = 0);
// An absolute move of the cursor to a point of the primary screen.
INPUT MouseMoveTo(POINT screen);
INPUT KeyInput(WORD key, bool up = false);

// One event and how long to wait after sending it.
struct InputStep {
  INPUT input;
  std::chrono::microseconds pauseAfter{};
};

InputStep Mouse(DWORD flags, std::chrono::microseconds pauseAfter = {});
InputStep Key(WORD key, bool up = false);
// A key pressed and released.
std::vector<InputStep> Press(WORD key);

void Send(const INPUT& input);
// Sends the step, then spins through its pause: a sleep would stretch a gap of a few milliseconds
// to the scheduler's tick.
void Send(const InputStep& step);

// Sends the steps from a thread of its own while `pump` serves this thread (the windows the input
// reaches are this thread's), then serves `settle` longer.
void Inject(const std::vector<InputStep>& steps, const MessagePump& pump,
            std::chrono::milliseconds settle = std::chrono::milliseconds(100));

// What a test of windows driven by input sets up first: one pump that serves the thread's windows
// (through the program's own dispatcher, shortcuts and all) and injects input while it serves.
class InputPump : public MessagePump {
 public:
  using MessagePump::MessagePump;
  void Inject(const std::vector<InputStep>& steps,
              std::chrono::milliseconds settle = std::chrono::milliseconds(100)) const {
    testing::Inject(steps, *this, settle);
  }
};

}  // namespace win32::testing
