/*
 * Builds SendInput events and sends them, singly or as a list of steps from a thread of their own.
 * The caller's thread meanwhile pumps its messages, which is how the windows receive that input.
 */
#include "win32/testing/input.h"

#include <atomic>
#include <thread>

namespace win32::testing {

INPUT MouseInput(DWORD flags, LONG dx, LONG dy) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  input.mi.dx = dx;
  input.mi.dy = dy;
  return input;
}

INPUT MouseMoveTo(POINT screen) {
  // Absolute coordinates run from 0 to 65535 across the primary screen.
  return MouseInput(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, MulDiv(screen.x, 65535, GetSystemMetrics(SM_CXSCREEN) - 1),
                    MulDiv(screen.y, 65535, GetSystemMetrics(SM_CYSCREEN) - 1));
}

INPUT KeyInput(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  return input;
}

InputStep Mouse(DWORD flags, std::chrono::microseconds pauseAfter) { return {MouseInput(flags), pauseAfter}; }
InputStep Key(WORD key, bool up) { return {KeyInput(key, up), {}}; }
std::vector<InputStep> Press(WORD key) { return {Key(key), Key(key, true)}; }

void Send(const INPUT& input) {
  // SendInput takes a non-const array, hence the copy.
  INPUT copy = input;
  SendInput(1, &copy, sizeof copy);
}

void Send(const InputStep& step) {
  Send(step.input);
  const auto until = std::chrono::steady_clock::now() + step.pauseAfter;
  while (std::chrono::steady_clock::now() < until) {
  }
}

void Inject(const std::vector<InputStep>& steps, const MessagePump& pump, std::chrono::milliseconds settle) {
  std::atomic<bool> done{false};
  // The thread captures `steps` and `done` by reference, so the join below must come before they
  // go out of scope.
  std::thread injector([&] {
    for (const InputStep& step : steps) Send(step);
    done = true;
  });
  while (!done) pump(std::chrono::milliseconds(1));
  injector.join();
  pump(settle);
}

}  // namespace win32::testing
