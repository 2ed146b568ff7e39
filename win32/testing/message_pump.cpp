#include "win32/testing/message_pump.h"

namespace win32::testing {

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to a millisecond for the next message: short enough not to delay a test's timing.
void WaitForMessage() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT); }

}  // namespace

void MessagePump::TranslateAndDispatch(MSG& message) {
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void MessagePump::Pending() const {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) dispatch_(message);
}

void MessagePump::operator()(std::chrono::milliseconds duration) const {
  const auto end = Clock::now() + duration;
  while (Clock::now() < end) {
    Pending();
    WaitForMessage();
  }
}

bool MessagePump::Until(const std::function<bool()>& condition, std::chrono::milliseconds timeout) const {
  const auto end = Clock::now() + timeout;
  for (;;) {
    Pending();
    if (condition()) return true;
    if (Clock::now() > end) return false;
    WaitForMessage();
  }
}

}  // namespace win32::testing
