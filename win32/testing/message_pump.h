// Serves the calling thread's messages for a test, as its message loop would, for a while or
// until something holds.
#pragma once

#include <windows.h>

#include <chrono>
#include <functional>

namespace win32::testing {

class MessagePump {
 public:
  using Dispatcher = void (*)(MSG& message);
  // What a plain message loop does with a message: translate it, dispatch it.
  static void TranslateAndDispatch(MSG& message);

  // A program with a loop of its own (keyboard shortcuts, say) passes the loop's dispatcher.
  explicit constexpr MessagePump(Dispatcher dispatch = &TranslateAndDispatch) : dispatch_(dispatch) {}

  // Serves what is queued now, then returns.
  void Pending() const;
  // Serves messages, waiting for them in between, until `duration` has passed.
  void operator()(std::chrono::milliseconds duration) const;
  // Serves messages until `condition` holds or `timeout` has passed; true when it held. The
  // condition is checked after each round, so one that holds already still gets a round served.
  bool Until(const std::function<bool()>& condition,
             std::chrono::milliseconds timeout = std::chrono::milliseconds(2000)) const;

 private:
  Dispatcher dispatch_;
};

}  // namespace win32::testing
