#include "capture_win32/stamping_thread.h"

#include <algorithm>
#include <cstddef>
#include <future>
#include <span>
#include <system_error>

#include "capture/report_tally.h"
#include "capture_win32/raw_input_reader.h"
#include "win32/performance_counter.h"
#include "win32/window_procedure.h"

namespace capture_win32 {

namespace {

// Another program's topmost window may come over the pad during a run, and the system may let go
// of the clip (under Wine when another process takes the foreground): this often the thread
// checks that the pad is the window under the pin and the cursor is clipped to it.
constexpr UINT_PTR kPinGuardTimer = 1;
constexpr UINT kPinGuardMs = 100;
constexpr int kPadSize = 9;  // pixels, the pin at its centre
// Raw input read in one go before the thread looks at its other messages again.
constexpr int kMaxRawBatchesPerMessage = 64;
constexpr wchar_t kPadClass[] = L"ClickRaceStrikePad";

// What the window's thread asks of the stamping thread: sent, so the caller waits for the answer.
enum Command : UINT { kStart = WM_APP + 1, kStop, kShutdown, kReinstall, kFeed, kExpire };

struct StartCall {
  POINT pin;
  COLORREF padColor;
  StartResult result;
};
struct FeedCall {
  click_race::Side side;
  bool injected;
  std::int64_t stamp;
  bool up;  // a release rather than a press
};

using win32::CounterFrequency;
using win32::CounterNow;

// The stamping thread the hook procedure serves: a hook gets no context of its own, and it is
// called on the thread that installed it. Set when the thread starts, so the hook never makes
// the runtime allocate this thread's slot.
thread_local StampingThread* t_stampingThread = nullptr;

// Keeps the system from slowing the thread down to save power (Windows 10 1709 and later; looked
// up by name so that the program still starts on older systems).
void OptOutOfPowerThrottling() {
  struct PowerThrottlingState {
    ULONG Version, ControlMask, StateMask;
  };
  constexpr int kThreadPowerThrottling = 3;       // THREAD_INFORMATION_CLASS
  constexpr ULONG kThrottleExecutionSpeed = 0x1;  // THREAD_POWER_THROTTLING_EXECUTION_SPEED
  using SetThreadInformationFunction = BOOL(WINAPI*)(HANDLE, int, LPVOID, DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  const auto set = kernel ? reinterpret_cast<SetThreadInformationFunction>(
                                reinterpret_cast<void (*)()>(GetProcAddress(kernel, "SetThreadInformation")))
                          : nullptr;
  if (!set) return;
  PowerThrottlingState state{1, kThrottleExecutionSpeed, 0};  // controlled, and off
  set(GetCurrentThread(), kThreadPowerThrottling, &state, sizeof state);
}

}  // namespace

struct StampingThread::ThreadState {
  win32::UniqueHook hook;
  win32::UniqueBrush padBrush;
  POINT pin{};
  bool clipSet = false;
  bool rawRegistered = false;
  RawInputReader rawReader;
  capture::ReportTally reportTally;
};

// The stamping loop's system: messages, the counter, a posted message to the window's thread and a
// wait that any message, input or sent command ends.
struct StampingThread::LoopSystem {
  StampingThread& thread;

  bool Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) return false;
      DispatchMessageW(&message);
    }
    return true;
  }
  std::int64_t Now() const { return CounterNow(); }
  bool Announce() { return PostMessageW(thread.wakeWindow_, thread.wakeMessage_, 0, 0) != FALSE; }
  void Wait(std::uint32_t ms) {
    // MWMO_INPUTAVAILABLE: input that came while Pump ran ends the wait too.
    const DWORD result = MsgWaitForMultipleObjectsEx(0, nullptr, ms, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (result != WAIT_TIMEOUT) return;
    if (const std::optional<std::int64_t> end = thread.core_.NextExpiry())
      thread.expiryLateness_.Add(CounterNow() - *end);
  }
};

StampingThread::StampingThread(HWND wakeWindow, UINT wakeMessage, UINT keyMessage)
    : wakeWindow_(wakeWindow), wakeMessage_(wakeMessage), keyMessage_(keyMessage), frequency_(CounterFrequency()) {
  std::promise<bool> ready;
  std::future<bool> started = ready.get_future();
  try {
    thread_ = std::thread(&StampingThread::Main, this, std::ref(ready));
  } catch (const std::system_error&) {
    return;
  }
  if (!started.get()) thread_.join();
}

StampingThread::~StampingThread() { Shutdown(); }

void StampingThread::Main(std::promise<bool>& ready) {
  ThreadState state;
  state_ = &state;
  t_stampingThread = this;
  HANDLE self = nullptr;
  DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &self, 0, FALSE, DUPLICATE_SAME_ACCESS);
  threadHandle_.reset(self);
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
  OptOutOfPowerThrottling();

  const HINSTANCE module = GetModuleHandleW(nullptr);
  WNDCLASSEXW padClass{};
  padClass.cbSize = sizeof padClass;
  padClass.lpfnWndProc = &win32::WindowProcedure<StampingThread, &StampingThread::PadMessage>::Procedure;
  padClass.hInstance = module;
  padClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  padClass.lpszClassName = kPadClass;
  RegisterClassExW(&padClass);  // fails harmlessly when an earlier thread registered it
  // Topmost so that no other window comes between the pin and the pad; never activated, no
  // taskbar button. Hidden between runs.
  win32::UniqueWindow pad(CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kPadClass, L"", WS_POPUP,
                                          0, 0, kPadSize, kPadSize, nullptr, nullptr, module, this));
  pad_ = pad.get();
  ready.set_value(static_cast<bool>(pad));
  if (!pad) return;

  LoopSystem system{*this};
  capture::RunStampingLoop(core_, system);
  StopOnThread();
  pad.reset();
  t_stampingThread = nullptr;
  state_ = nullptr;
}

LRESULT StampingThread::PadMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kStart:
    case kStop:
    case kShutdown:
    case kReinstall:
    case kFeed:
    case kExpire:
      return Command(message, wParam, lParam);
    case WM_TIMER:
      if (wParam == kPinGuardTimer) GuardPin();
      return 0;
    case WM_INPUT:
      ReadRawInput(reinterpret_cast<HRAWINPUT>(lParam));
      break;  // the system cleans up after the message
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // The keyboard's shortcuts are the window's; the modifiers as this thread saw them.
      PostMessageW(wakeWindow_, keyMessage_, wParam,
                   PadKey::Modifiers(GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_MENU) < 0));
      return 0;
    }
    case WM_ERASEBKGND: {
      // One colour, the picture's own under the pin: the pad is not seen.
      RECT area;
      GetClientRect(window, &area);
      if (state_ && state_->padBrush) FillRect(reinterpret_cast<HDC>(wParam), &area, state_->padBrush.get());
      return 1;
    }
    case WM_CLOSE:
      return 0;  // the pad goes with its thread only
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

LRESULT StampingThread::Command(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case kStart: {
      auto* call = reinterpret_cast<StartCall*>(lParam);
      call->result = StartOnThread(call->pin, call->padColor);
      return 0;
    }
    case kStop:
      StopOnThread();
      return 0;
    case kShutdown:
      StopOnThread();
      PostQuitMessage(0);
      return 0;
    case kReinstall: {
      if (!state_->hook) return TRUE;
      const HHOOK fresh = SetWindowsHookExW(WH_MOUSE_LL, &StampingThread::MouseHookProc, GetModuleHandleW(nullptr), 0);
      if (!fresh) return FALSE;
      state_->hook.reset(fresh);
      hookHandle_.store(fresh, std::memory_order_release);
      return TRUE;
    }
    case kFeed: {
      const auto* call = reinterpret_cast<const FeedCall*>(lParam);
      if (call->up) {
        ButtonUp(call->side, call->stamp, call->injected);
      } else {
        ButtonDown(call->side, call->stamp, call->injected, CounterNow());
      }
      return 0;
    }
    case kExpire:
      core_.Expire(static_cast<click_race::Side>(wParam));
      return 0;
    default:
      return 0;
  }
}

StartResult StampingThread::StartOnThread(POINT pin, COLORREF padColor) {
  ThreadState& state = *state_;
  if (!state.hook) {
    state.hook.reset(SetWindowsHookExW(WH_MOUSE_LL, &StampingThread::MouseHookProc, GetModuleHandleW(nullptr), 0));
    if (!state.hook) return {StartFailure::NoHook, GetLastError(), false};
    hookHandle_.store(state.hook.get(), std::memory_order_release);
    hooked_.store(true, std::memory_order_release);
  }
  core_.StartRun(frequency_);

  state.padBrush.reset(CreateSolidBrush(padColor));
  state.pin = pin;
  SetWindowPos(pad_, HWND_TOPMOST, pin.x - kPadSize / 2, pin.y - kPadSize / 2, kPadSize, kPadSize,
               SWP_NOACTIVATE | SWP_SHOWWINDOW);
  InvalidateRect(pad_, nullptr, TRUE);
  Pin();
  SetTimer(pad_, kPinGuardTimer, kPinGuardMs, nullptr);

  // After the hook: a press between the two would otherwise look like one the hook missed. The
  // pad takes the registration over from the window, which listens between runs.
  state.rawRegistered = state.rawRegistered || ListenToRawMice(pad_);
  if (state.rawRegistered) LearnRawInputDevices();
  return {StartFailure::None, 0, state.rawRegistered};
}

void StampingThread::StopOnThread() {
  ThreadState& state = *state_;
  KillTimer(pad_, kPinGuardTimer);
  if (state.rawRegistered) {
    StopListeningToRawMice();
    state.rawRegistered = false;
  }
  if (state.hook) {
    state.hook.reset();
    hooked_.store(false, std::memory_order_release);
    hookHandle_.store(nullptr, std::memory_order_release);
  }
  if (state.clipSet) {
    ClipCursor(nullptr);
    state.clipSet = false;
  }
  if (GetForegroundWindow() == pad_) SetForegroundWindow(wakeWindow_);
  ShowWindow(pad_, SW_HIDE);
}

// Under Wine the clip is a pointer grab, made by the thread of the process's foreground window:
// held by the window's thread, every click would wait for that thread. So the pad is the
// foreground window for the length of the run, and hands the keys it gets to the window.
void StampingThread::Pin() {
  const POINT pin = state_->pin;
  SetForegroundWindow(pad_);
  SetCursorPos(pin.x, pin.y);
  const RECT pixel{pin.x, pin.y, pin.x + 1, pin.y + 1};
  if (ClipCursor(&pixel)) state_->clipSet = true;
}

void StampingThread::GuardPin() {
  const POINT pin = state_->pin;
  if (WindowFromPoint(pin) != pad_) {
    SetWindowPos(pad_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
  }
  POINT cursor;
  RECT clip;
  if (GetCursorPos(&cursor) && cursor.x == pin.x && cursor.y == pin.y && GetClipCursor(&clip) && clip.left == pin.x &&
      clip.top == pin.y && clip.right == pin.x + 1 && clip.bottom == pin.y + 1) {
    return;
  }
  // The pin was let go of. Under Wine the clip's pointer grab goes when another process's window
  // takes the foreground, while the clip itself still reads as set: set it anew.
  ClipCursor(nullptr);
  Pin();
}

// Wine builds its list of raw-input devices the first time a message names a device it does not
// know, on the thread that reads the message: a search of the system's devices, milliseconds
// long, that would delay the stamp of the press after it. Asking for the list now builds it
// before the first stroke.
void StampingThread::LearnRawInputDevices() {
  UINT count = 0;
  if (GetRawInputDeviceList(nullptr, &count, sizeof(RAWINPUTDEVICELIST)) != 0 || count == 0) return;
  RAWINPUTDEVICELIST devices[16];
  count = std::min<UINT>(count, 16);
  const UINT listed = GetRawInputDeviceList(devices, &count, sizeof(RAWINPUTDEVICELIST));
  for (UINT i = 0; i < listed && listed != static_cast<UINT>(-1); ++i) {
    RID_DEVICE_INFO info{};
    info.cbSize = sizeof info;
    UINT size = sizeof info;
    GetRawInputDeviceInfoW(devices[i].hDevice, RIDI_DEVICEINFO, &info, &size);
  }
}

// Stamp first, decide fast, pass every event on: a slow hook is skipped, then removed, by the system.
LRESULT CALLBACK StampingThread::MouseHookProc(int code, WPARAM message, LPARAM event) noexcept {
  const std::int64_t counter = CounterNow();
  if (code >= 0 && t_stampingThread) {
    const auto* record = reinterpret_cast<const MSLLHOOKSTRUCT*>(event);
    const bool injected = record && (record->flags & LLMHF_INJECTED);
    switch (message) {
      case WM_LBUTTONDOWN:
        t_stampingThread->ButtonDown(click_race::Side::Left, counter, injected, counter);
        break;
      case WM_RBUTTONDOWN:
        t_stampingThread->ButtonDown(click_race::Side::Right, counter, injected, counter);
        break;
      // Releases give each press its hold time and show a bouncing switch.
      case WM_LBUTTONUP:
        t_stampingThread->ButtonUp(click_race::Side::Left, counter, injected);
        break;
      case WM_RBUTTONUP:
        t_stampingThread->ButtonUp(click_race::Side::Right, counter, injected);
        break;
      default:
        break;
    }
  }
  return CallNextHookEx(nullptr, code, message, event);
}

// No system call: a window ends from the thread's own wait, and the window's thread is told after
// the hook has returned, once no window is open (see StampingCore::AnnouncementDue).
void StampingThread::ButtonDown(click_race::Side side, std::int64_t stamp, bool injected, std::int64_t takenUp) {
  click_race::PressOutcome outcome;
  core_.Press({side, injected, stamp}, outcome);
  pressTicks_.Add(CounterNow() - takenUp);
}

void StampingThread::ButtonUp(click_race::Side side, std::int64_t stamp, bool injected) {
  core_.Release({side, injected, stamp});
}

// The message's own input first, then whatever else waits, in batches. A batch has one read time
// for all its events: it only bounds the matching, it never stamps a press. Every report, motion
// included, is counted for its device's report rate.
void StampingThread::ReadRawInput(HRAWINPUT current) {
  const std::int64_t now = CounterNow();
  ThreadState& state = *state_;
  state.rawReader.Read(current, kMaxRawBatchesPerMessage, [&](const capture::RawMouseRecord& record) {
    // One report may carry both buttons going down, or up. The ups give each press its own
    // device's release; a fixed-size event each into the pre-sized ring, as the downs.
    const std::uint16_t flags = record.buttonFlags;
    if (flags & capture::kRawLeftDown) core_.Raw({click_race::Side::Left, record.device, now});
    if (flags & capture::kRawRightDown) core_.Raw({click_race::Side::Right, record.device, now});
    if (flags & capture::kRawLeftUp) core_.RawUp({click_race::Side::Left, record.device, now});
    if (flags & capture::kRawRightUp) core_.RawUp({click_race::Side::Right, record.device, now});
    if (!record.Empty()) state.reportTally.Count(record.device);
  });
  state.reportTally.Flush(now, [this](const capture::ReportBatch& batch) { reports_.Push(batch); });
}

StartResult StampingThread::Start(POINT pin, COLORREF padColor) {
  if (!Alive()) return {StartFailure::NoThread, 0, false};
  StartCall call{pin, padColor, {}};
  SendMessageW(pad_, kStart, 0, reinterpret_cast<LPARAM>(&call));
  return call.result;
}

void StampingThread::Stop() {
  if (Alive()) SendMessageW(pad_, kStop, 0, 0);
}

void StampingThread::Shutdown() {
  if (!thread_.joinable()) return;
  if (pad_) SendMessageW(pad_, kShutdown, 0, 0);
  thread_.join();
  pad_ = nullptr;
}

bool StampingThread::ReinstallHook() { return !Alive() || SendMessageW(pad_, kReinstall, 0, 0) != FALSE; }

void StampingThread::FeedButtonDown(click_race::Side side, std::int64_t stamp, bool injected) {
  FeedCall call{side, injected, stamp, false};
  if (Alive()) SendMessageW(pad_, kFeed, 0, reinterpret_cast<LPARAM>(&call));
}

void StampingThread::FeedButtonUp(click_race::Side side, std::int64_t stamp, bool injected) {
  FeedCall call{side, injected, stamp, true};
  if (Alive()) SendMessageW(pad_, kFeed, 0, reinterpret_cast<LPARAM>(&call));
}

void StampingThread::ExpireWindow(click_race::Side side) {
  if (Alive()) SendMessageW(pad_, kExpire, static_cast<WPARAM>(side), 0);
}

}  // namespace capture_win32
