/*
 * Strikes the self-check's pairs on a thread of its own: per gap, left first then right first, one
 * button-down, a counter spin for the gap, the other down, a 25 ms hold and both releases. Each
 * pair's send stamps land in pairs_, which Finish returns only after joining; Cancel's flag is
 * checked before each pair.
 */
#include "capture_win32/self_check_striker.h"

#include <chrono>

#include "win32/performance_counter.h"

namespace capture_win32 {

namespace {

constexpr DWORD kPairSpacingMs = 150;  // three coincidence windows: pairs never meet
constexpr DWORD kHoldMs = 25;

void SendButton(DWORD flags) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  SendInput(1, &input, sizeof input);
}

}  // namespace

SelfCheckStriker::SelfCheckStriker(HWND notify, UINT doneMessage, std::vector<double> gapsMs)
    : thread_(&SelfCheckStriker::Strike, this, notify, doneMessage, std::move(gapsMs)) {}

SelfCheckStriker::~SelfCheckStriker() {
  Cancel();
  if (thread_.joinable()) thread_.join();
}

const std::vector<click_race::StruckPair>& SelfCheckStriker::Finish() {
  if (thread_.joinable()) thread_.join();
  return pairs_;
}

void SelfCheckStriker::Strike(HWND notify, UINT doneMessage, std::vector<double> gapsMs) {
  const std::int64_t frequency = win32::CounterFrequency();
  pairs_.reserve(gapsMs.size() * 2);
  for (const bool leftFirst : {true, false}) {
    for (const double gap : gapsMs) {
      // Leaves only this side's loop; the next side breaks on its first gap, so the done message
      // is still posted.
      if (cancel_.load()) break;
      const DWORD first = leftFirst ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
      const DWORD second = leftFirst ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
      const DWORD started = GetTickCount();
      click_race::StruckPair pair;
      pair.leftFirst = leftFirst;
      pair.firstSent = win32::CounterNow();
      SendButton(first);
      // Spin to the gap: a sleep would be late by up to a scheduler tick.
      const std::int64_t due =
          pair.firstSent + static_cast<std::int64_t>(gap * static_cast<double>(frequency) / 1000.0);
      while (win32::CounterNow() < due) {
      }
      pair.secondSent = win32::CounterNow();
      SendButton(second);
      pairs_.push_back(pair);
      Sleep(kHoldMs);
      SendButton(MOUSEEVENTF_LEFTUP);
      SendButton(MOUSEEVENTF_RIGHTUP);
      // Unsigned subtraction stays right across the tick count's wrap; a pair that took 40 ms
      // sleeps the remaining 110.
      const DWORD spent = GetTickCount() - started;
      if (spent < kPairSpacingMs) Sleep(kPairSpacingMs - spent);
    }
  }
  PostMessageW(notify, doneMessage, 0, 0);
}

}  // namespace capture_win32
