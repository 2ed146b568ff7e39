// The stamping thread: the only place a press is stamped. It owns the low-level mouse hook, the
// race engine with its two 50 ms coincidence windows, the strike pad (a small topmost window under
// the pinned cursor, so that every stroke's click lands on a window of this thread: under Wine the
// input reaches a process through the thread that owns the window under the cursor) and the
// reading of raw input. It hands presses, strokes and raw button-downs to the window's thread
// through the ring of a StampingCore and one posted message; it never waits on that thread and
// never allocates while a run is on (its only drawing is the pad's one colour as it is shown).
// Nothing the window's thread does can move a stamp, and the hook makes no system call: a window
// ends from the thread's own wait, and the message is posted after the hook has returned.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <future>
#include <thread>
#include <vector>

#include "capture/handover_ring.h"
#include "capture/report_tally.h"
#include "capture/stamping_core.h"
#include "capture/tick_log.h"
#include "win32/unique_handle.h"

namespace capture_win32 {

enum class StartFailure { None, NoThread, NoHook };

// A key pressed while the pad has the keyboard, with the state of the modifiers as the pad's thread
// saw them when the key went down.
struct PadKey {
  UINT key;
  bool control, alt;
  static LPARAM Modifiers(bool control, bool alt) { return (control ? 1 : 0) | (alt ? 2 : 0); }
  static PadKey FromMessage(WPARAM wParam, LPARAM lParam) {
    return {static_cast<UINT>(wParam), (lParam & 1) != 0, (lParam & 2) != 0};
  }
};

struct StartResult {
  StartFailure failure = StartFailure::None;
  DWORD error = 0;        // the system's error code of the failure
  bool rawInput = false;  // raw input of every mouse reaches the thread for this run
};

class StampingThread {
 public:
  // Starts the thread at time-critical priority. Whenever events wait in the ring and no
  // coincidence window is open, `wakeMessage` is posted to `wakeWindow` (once until the next
  // Drain); each key pressed while the pad has the
  // keyboard is posted to it as `keyMessage` (see PadKey). See Alive for whether it started.
  StampingThread(HWND wakeWindow, UINT wakeMessage, UINT keyMessage);
  StampingThread(const StampingThread&) = delete;
  StampingThread& operator=(const StampingThread&) = delete;
  // Shutdown.
  ~StampingThread();

  bool Alive() const { return pad_ != nullptr; }
  // Puts the hook in unless it is in, starts the engine's count and stamps anew, shows the pad in
  // `padColor` centred on `pin` (screen coordinates), pins the cursor there and listens to raw input.
  // Without a hook nothing is pinned. The run's first event in the ring is its RunStarted.
  StartResult Start(POINT pin, COLORREF padColor);
  // Takes the hook out, hides the pad, stops raw input and releases the clip this thread set.
  // Open coincidence windows still expire into failed strokes.
  void Stop();
  // Stop, then the thread ends: hook, pad and clip go with it. Idempotent.
  void Shutdown();
  bool Hooked() const { return hooked_.load(std::memory_order_acquire); }
  // Puts a hook in again after the system removed ours without a word; a run that is not hooked
  // stays so. False when a new hook could not be installed: the old one is kept.
  bool ReinstallHook();

  // Window's thread: every event waiting in the ring, oldest first.
  template <typename Visit>
  std::size_t Drain(Visit&& visit) {
    return core_.Drain(visit);
  }
  std::uint64_t Dropped() const { return core_.Dropped(); }
  // Window's thread: every batch of mouse reports read during a run, motion included, oldest
  // first, for the mice's report rates. Nobody is woken for them: the window looks now and then.
  template <typename Visit>
  std::size_t DrainReports(Visit&& visit) {
    std::size_t count = 0;
    for (capture::ReportBatch batch; reports_.Pop(batch); ++count) visit(batch);
    return count;
  }
  // Batches lost because the window did not look for a long while.
  std::uint64_t ReportsDropped() const { return reports_.Dropped(); }
  std::int64_t Frequency() const { return frequency_; }

  // A button-down handled on the stamping thread exactly as the hook handles one, with the given
  // stamp: for tests and benchmarks, which need presses the system does not mark as injected.
  void FeedButtonDown(click_race::Side side, std::int64_t stamp, bool injected);
  void FeedButtonUp(click_race::Side side, std::int64_t stamp, bool injected);
  // The coincidence window of `side` expires now, before its time.
  void ExpireWindow(click_race::Side side);
  // Only for tests that play the system removing the hook.
  HHOOK HookHandle() const { return hookHandle_.load(std::memory_order_acquire); }
  HWND Pad() const { return pad_; }
  // The thread itself, for reading its processor time.
  HANDLE ThreadHandle() const { return threadHandle_.get(); }
  // How long each of the latest `last` button-downs (at most 4096) took from its stamp to its
  // hand-over, in counter ticks, oldest first; read it while no press arrives.
  std::vector<std::int32_t> RecentPressTicks(std::size_t last) const { return pressTicks_.Latest(last); }
  // How late the thread's wait ended after each of the latest `last` coincidence windows it
  // waited for, in counter ticks (negative: early), oldest first; read it while no window is open.
  std::vector<std::int32_t> RecentExpiryLateness(std::size_t last) const { return expiryLateness_.Latest(last); }

 private:
  struct ThreadState;
  struct LoopSystem;
  static LRESULT CALLBACK MouseHookProc(int code, WPARAM message, LPARAM event) noexcept;
  // The pad's messages, from its class's procedure (win32/window_procedure.h).
  LRESULT PadMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  void Main(std::promise<bool>& ready);
  LRESULT Command(UINT message, WPARAM wParam, LPARAM lParam);
  // `takenUp`: when the thread took the press up, its stamp for the hook's own.
  void ButtonDown(click_race::Side side, std::int64_t stamp, bool injected, std::int64_t takenUp);
  void ButtonUp(click_race::Side side, std::int64_t stamp, bool injected);
  void ReadRawInput(HRAWINPUT current);
  StartResult StartOnThread(POINT pin, COLORREF padColor);
  void StopOnThread();
  void Pin();
  void GuardPin();
  void LearnRawInputDevices();

  const HWND wakeWindow_;
  const UINT wakeMessage_;
  const UINT keyMessage_;
  const std::int64_t frequency_;
  capture::StampingCore core_;
  // A second of batches at 8000 reports a second read one at a time, and more.
  capture::HandoverRing<capture::ReportBatch> reports_{16384};
  std::thread thread_;
  win32::UniqueKernelObject threadHandle_;
  HWND pad_ = nullptr;  // created and destroyed by the thread; null when it did not start
  std::atomic<bool> hooked_{false};
  std::atomic<HHOOK> hookHandle_{nullptr};
  click_race::TickLog pressTicks_, expiryLateness_;
  ThreadState* state_ = nullptr;  // the thread's own resources, on its stack
};

}  // namespace capture_win32
