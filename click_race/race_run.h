// The run on the desktop: the low-level mouse hook that stamps every left and right button-down,
// the cursor pinned to one pixel while the hook is in, and the two 50 ms window timers that drive
// the race engine.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>

#include "click_race/race_engine.h"
#include "forms/forms.h"
#include "win32/unique_handle.h"

namespace click_race {

class RaceRun {
 public:
  struct Events {
    // Every button-down as the hook stamped it, before the engine sees it.
    std::function<void(Side side, std::int64_t stamp, bool injected)> press;
    // Every recorded stroke, from the hook or from a timer, on this thread.
    std::function<void(const Stroke&)> stroke;
  };
  explicit RaceRun(Events events);
  RaceRun(const RaceRun&) = delete;
  RaceRun& operator=(const RaceRun&) = delete;
  ~RaceRun();

  // Installs the hook unless it is in, starts the engine's count and stamps anew and pins the
  // cursor to `pin` (screen coordinates). Open windows are left to expire.
  void Start(POINT pin);
  // Removes the hook and releases the pin; with no hook in, the clip is left alone. Open windows
  // still expire into failed strokes.
  void Stop();
  bool Hooked() const { return static_cast<bool>(MouseHook); }
  // Puts a hook in again after the system removed ours without a word (a hook that overran the
  // system's timeout); a run that is not hooked stays so.
  void ReinstallHook();

  // Stamp first, decide fast, pass every event on: a slow hook is skipped by the system.
  static LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM event);
  // A button-down stamped `counter`; any other message does nothing.
  void HandleButtonDown(UINT message, std::int64_t counter, bool injected = false);
  // The window timer of `side` fired.
  void WindowExpired(Side side);

  const RaceEngine& Engine() const { return engine_; }
  // True while a button-down is being handled inside the hook call: nothing slow may happen then.
  bool InHook() const { return inHook_; }
  forms::Timer& WindowTimer(Side side) { return side == Side::Left ? *tm_LeftDown : *tm_RightDown; }

  win32::UniqueHook MouseHook;
  std::unique_ptr<forms::Timer> tm_LeftDown, tm_RightDown;  // the left-first and right-first windows

 private:
  RaceEngine engine_;
  Events events_;
  bool inHook_ = false;
  static RaceRun* hooked_;  // the run the hook procedure serves: a hook gets no context of its own
};

}  // namespace click_race
