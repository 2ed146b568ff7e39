// Strikes the self-check's pairs: from a thread of its own, each pair's two button-downs through
// SendInput at its gap (the counter read just before each is sent), then both releases, one pair
// every 150 ms so that each falls in a coincidence window of its own.
#pragma once

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

#include "click_race/self_check.h"

namespace capture_win32 {

class SelfCheckStriker {
 public:
  // Starts at once: every gap of `gapsMs` left first, then right first. Posts `doneMessage` to
  // `notify` once the last pair is struck or Cancel stopped it.
  SelfCheckStriker(HWND notify, UINT doneMessage, std::vector<double> gapsMs);
  SelfCheckStriker(const SelfCheckStriker&) = delete;
  SelfCheckStriker& operator=(const SelfCheckStriker&) = delete;
  // Cancels and waits: no input is sent once it is gone.
  ~SelfCheckStriker();

  // Stops after the pair being struck; its releases are still sent.
  void Cancel() { cancel_.store(true); }
  // Waits for the thread; then the pairs it struck.
  const std::vector<click_race::StruckPair>& Finish();

 private:
  void Strike(HWND notify, UINT doneMessage, std::vector<double> gapsMs);

  std::atomic<bool> cancel_{false};
  std::vector<click_race::StruckPair> pairs_;
  std::thread thread_;  // last: starts once the members it uses exist
};

}  // namespace capture_win32
