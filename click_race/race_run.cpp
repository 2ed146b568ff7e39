/*
 * Stamps every left and right button-down through a global low-level mouse hook and feeds each
 * stamp to the race engine. The engine says which window opened or closed, and the run starts or
 * stops that side's timer to match. When a timer fires, the open window expires as a failed
 * stroke. The static hooked_ pointer, set by Start, is how the context-free hook procedure reaches
 * this run.
 */
#include "click_race/race_run.h"

namespace click_race {

namespace {
constexpr UINT kCoincidenceWindowMs = 50;

// Performance-counter ticks per second, the unit of every stamp; Start reads it again for each
// run.
std::int64_t CounterFrequency() {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  return frequency.QuadPart;
}
}  // namespace

RaceRun* RaceRun::hooked_ = nullptr;

RaceRun::RaceRun(Events events)
    : tm_LeftDown(std::make_unique<forms::Timer>(kCoincidenceWindowMs)),
      tm_RightDown(std::make_unique<forms::Timer>(kCoincidenceWindowMs)),
      events_(std::move(events)) {
  tm_LeftDown->OnTimer = [this] { WindowExpired(Side::Left); };
  tm_RightDown->OnTimer = [this] { WindowExpired(Side::Right); };
}

RaceRun::~RaceRun() {
  Stop();
  if (hooked_ == this) hooked_ = nullptr;
}

void RaceRun::Start(POINT pin) {
  hooked_ = this;
  // A second Start keeps the hook already in; thread id 0 makes it global.
  if (!MouseHook) MouseHook.reset(SetWindowsHookExW(WH_MOUSE_LL, &RaceRun::MouseHookProc, GetModuleHandleW(nullptr), 0));
  engine_.StartRun(CounterFrequency());
  SetCursorPos(pin.x, pin.y);
  // A one-pixel clip rectangle holds the cursor still at the pin.
  const RECT pixel{pin.x, pin.y, pin.x + 1, pin.y + 1};
  ClipCursor(&pixel);
}

void RaceRun::ReinstallHook() {
  if (!MouseHook) return;
  MouseHook.reset(SetWindowsHookExW(WH_MOUSE_LL, &RaceRun::MouseHookProc, GetModuleHandleW(nullptr), 0));
}

void RaceRun::Stop() {
  if (!MouseHook) return;
  MouseHook.reset();
  ClipCursor(nullptr);
}

LRESULT CALLBACK RaceRun::MouseHookProc(int code, WPARAM message, LPARAM event) {
  LARGE_INTEGER counter;
  // Read before any test, so the stamp is as close to the hook call as possible.
  QueryPerformanceCounter(&counter);
  if (code >= 0 && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) && hooked_) {
    const auto* record = reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
    hooked_->inHook_ = true;
    hooked_->HandleButtonDown(static_cast<UINT>(message), counter.QuadPart, record && (record->flags & LLMHF_INJECTED));
    hooked_->inHook_ = false;
  }
  // Every event is passed on, so no click is swallowed.
  return CallNextHookEx(nullptr, code, message, event);
}

void RaceRun::HandleButtonDown(UINT message, std::int64_t counter, bool injected) {
  if (message != WM_LBUTTONDOWN && message != WM_RBUTTONDOWN) return;
  const Side side = message == WM_LBUTTONDOWN ? Side::Left : Side::Right;
  if (events_.press) events_.press(side, counter, injected);
  PressOutcome outcome = engine_.Press(side, counter);
  // Example: left opened, then right presses: the left timer stops and no right timer starts.
  if (outcome.closedOtherWindow) WindowTimer(Other(side)).SetEnabled(false);
  if (outcome.openedWindow) WindowTimer(side).SetEnabled(true);
  if (outcome.stroke && events_.stroke) events_.stroke(*outcome.stroke);
}

void RaceRun::WindowExpired(Side side) {
  const std::optional<Stroke> stroke = engine_.Expire(side);
  // The timer is stopped whether or not Expire gave a stroke.
  WindowTimer(side).SetEnabled(false);
  if (stroke && events_.stroke) events_.stroke(*stroke);
}

}  // namespace click_race
