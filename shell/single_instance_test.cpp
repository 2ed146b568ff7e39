// One instance per session, under Wine: the claim on the instance name, and what a second start
// does to the first instance's window (here a window on a thread of its own, as another process's
// would be: it reacts only when its thread reads its messages).
#include "shell/single_instance.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "win32/testing/message_pump.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const wchar_t* kWindowClass = L"SingleInstanceTestWindow";

bool NameTaken(const wchar_t* mutexName) {
  return static_cast<bool>(win32::UniqueMutex(OpenMutexW(SYNCHRONIZE, FALSE, mutexName)));
}

void RegisterWindowClassOnce() {
  static const bool registered = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = kWindowClass;
    return RegisterClassW(&windowClass) != 0;
  }();
  ASSERT_TRUE(registered);
}

// Serves this thread's messages; pump.Until waits (two seconds at most) for the windows below,
// which act on their own threads' time.
const win32::testing::MessagePump pump;

// A top-level window on a thread of its own that serves its messages, as another process's
// window would: created hidden, shown with `showCommand` after `showAfter`, or never without it.
// (Without a window manager Wine takes about 2 s to destroy a shown one.)
class WindowOnItsOwnThread {
 public:
  WindowOnItsOwnThread(const wchar_t* windowClass, std::optional<std::chrono::milliseconds> showAfter, int showCommand)
      : thread_([this, windowClass, showAfter, showCommand] {
          win32::UniqueWindow window(CreateWindowExW(WS_EX_APPWINDOW, windowClass, L"test window",
                                                     WS_POPUP | WS_SYSMENU | WS_MINIMIZEBOX, 100, 100, 300, 200,
                                                     nullptr, nullptr, GetModuleHandleW(nullptr), nullptr));
          window_ = window.get();
          const auto showAt = Clock::now() + showAfter.value_or(0ms);
          bool pendingShow = showAfter.has_value();
          while (!stop_) {
            if (pendingShow && Clock::now() >= showAt) {
              shownAt_ = Clock::now();  // before: the window may be found as soon as it is shown
              ShowWindow(window.get(), showCommand);
              pendingShow = false;
            }
            pump.Pending();
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
          }
        }) {
    pump.Until([this] { return window_.load() != nullptr; });
  }
  ~WindowOnItsOwnThread() {
    stop_ = true;
    thread_.join();
  }
  HWND Handle() const { return window_; }
  // Once it is shown: when it was shown.
  Clock::time_point WaitUntilShown() {
    pump.Until([this] { return shownAt_.load() != Clock::time_point{}; });
    return shownAt_;
  }

 private:
  std::atomic<HWND> window_{nullptr};
  std::atomic<Clock::time_point> shownAt_{};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Another program's window, in front of everything.
class OtherProgramInFront {
 public:
  OtherProgramInFront() : window_(L"Static", 0ms, SW_SHOW) {
    window_.WaitUntilShown();
    SetForegroundWindow(window_.Handle());
  }
  HWND Handle() const { return window_.Handle(); }

 private:
  WindowOnItsOwnThread window_;
};

class SingleInstance : public testing::Test {
 protected:
  void SetUp() override { RegisterWindowClassOnce(); }
  // A name of this test's own, so that no test sees another's claim.
  const shell::InstanceNames names_{L"Local\\ClickRaceTest.SingleInstance", kWindowClass};
};

TEST_F(SingleInstance, FirstStartHoldsTheNameUntilItsClaimEnds) {
  {
    shell::InstanceClaim first = shell::ClaimInstanceOrForward(names_, 0ms);
    EXPECT_FALSE(first.anotherRunning);
    EXPECT_TRUE(first.mutex);
    EXPECT_TRUE(NameTaken(names_.mutex));
    // Moved on, the claim still holds the name; the moved-from one holds nothing.
    const shell::InstanceClaim kept = std::move(first);
    EXPECT_FALSE(first.mutex);
    EXPECT_TRUE(NameTaken(names_.mutex));
  }
  EXPECT_FALSE(NameTaken(names_.mutex));
  // Once the first instance ended, the next start is a first start again.
  const shell::InstanceClaim next = shell::ClaimInstanceOrForward(names_, 0ms);
  EXPECT_FALSE(next.anotherRunning);
  EXPECT_TRUE(next.mutex);
}

TEST_F(SingleInstance, SecondStartRestoresTheMinimisedFirstWindowAndBringsItForward) {
  std::optional<shell::InstanceClaim> first = shell::ClaimInstanceOrForward(names_, 0ms);
  ASSERT_FALSE(first->anotherRunning);
  WindowOnItsOwnThread window(kWindowClass, 0ms, SW_SHOWMINNOACTIVE);
  window.WaitUntilShown();
  const OtherProgramInFront other;
  ASSERT_TRUE(pump.Until([&] { return IsIconic(window.Handle()); }));
  ASSERT_TRUE(pump.Until([&] { return GetForegroundWindow() == other.Handle(); }));

  const auto started = Clock::now();
  const shell::InstanceClaim second = shell::ClaimInstanceOrForward(names_, 3000ms);
  EXPECT_LT(Clock::now() - started, 1000ms) << "a shown window is used at once, not waited for";
  EXPECT_TRUE(second.anotherRunning);
  EXPECT_FALSE(second.mutex);
  EXPECT_TRUE(pump.Until([&] { return !IsIconic(window.Handle()); })) << "the first window stays minimised";
  EXPECT_TRUE(pump.Until([&] { return GetForegroundWindow() == window.Handle(); }))
      << "the first window is not in front";
  // The second start kept no handle to the name: it goes with the first instance.
  first.reset();
  EXPECT_FALSE(NameTaken(names_.mutex));
}

TEST_F(SingleInstance, SecondStartBringsTheFirstWindowInFrontOfAnother) {
  const shell::InstanceClaim first = shell::ClaimInstanceOrForward(names_, 0ms);
  ASSERT_FALSE(first.anotherRunning);
  WindowOnItsOwnThread window(kWindowClass, 0ms, SW_SHOWNOACTIVATE);
  window.WaitUntilShown();
  const OtherProgramInFront other;
  ASSERT_TRUE(pump.Until([&] { return GetForegroundWindow() == other.Handle(); }));

  const shell::InstanceClaim second = shell::ClaimInstanceOrForward(names_, 3000ms);
  EXPECT_TRUE(second.anotherRunning);
  EXPECT_TRUE(pump.Until([&] { return GetForegroundWindow() == window.Handle(); }))
      << "the first window is not in front";
}

TEST_F(SingleInstance, SecondStartWaitsBrieflyForAFirstWindowNotUpYet) {
  const shell::InstanceClaim first = shell::ClaimInstanceOrForward(names_, 0ms);
  ASSERT_FALSE(first.anotherRunning);
  // The first instance has not created its window yet: the second start gives up after its wait.
  auto started = Clock::now();
  shell::InstanceClaim second = shell::ClaimInstanceOrForward(names_, 300ms);
  auto took = Clock::now() - started;
  EXPECT_TRUE(second.anotherRunning);
  EXPECT_GE(took, 300ms);
  EXPECT_LT(took, 1500ms);

  // Its window exists but is still hidden while it starts: left alone, the same wait.
  {
    WindowOnItsOwnThread hidden(kWindowClass, std::nullopt, SW_SHOW);
    started = Clock::now();
    second = shell::ClaimInstanceOrForward(names_, 300ms);
    took = Clock::now() - started;
    EXPECT_TRUE(second.anotherRunning);
    EXPECT_GE(took, 300ms);
    EXPECT_LT(took, 1500ms);
    EXPECT_FALSE(IsWindowVisible(hidden.Handle())) << "the second start showed a window the first had not shown yet";
  }

  // Shown while the second start still looks: found then, restored and brought forward.
  const OtherProgramInFront other;
  WindowOnItsOwnThread late(kWindowClass, 400ms, SW_SHOWMINNOACTIVE);
  started = Clock::now();
  second = shell::ClaimInstanceOrForward(names_, 3000ms);
  const auto returned = Clock::now();
  EXPECT_TRUE(second.anotherRunning);
  EXPECT_GE(returned, late.WaitUntilShown()) << "returned before the first window was shown";
  EXPECT_LT(returned - started, 2000ms) << "kept looking after the window was shown";
  EXPECT_TRUE(pump.Until([&] { return !IsIconic(late.Handle()); })) << "the first window stays minimised";
  EXPECT_TRUE(pump.Until([&] { return GetForegroundWindow() == late.Handle(); })) << "the first window is not in front";
}

}  // namespace
