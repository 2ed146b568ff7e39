// Proves the Windows test setup: a real window on the desk's display receives a real timer.
#include <windows.h>

#include <gtest/gtest.h>

namespace {

// Counts the WM_TIMER messages that CountingProc sees; the test expects exactly one, because the
// timer is killed on its first tick.
int g_timerMessages = 0;

LRESULT CALLBACK CountingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) {
    ++g_timerMessages;
    KillTimer(window, wParam);
    // Posting WM_QUIT makes GetMessageW return 0, which ends the test's message loop after that
    // one tick.
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

TEST(PlatformSmoke, RealWindowReceivesRealTimer) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CountingProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = L"PlatformSmokeWindow";
  ASSERT_NE(RegisterClassW(&windowClass), 0);
  HWND window = CreateWindowExW(0, L"PlatformSmokeWindow", L"smoke", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100,
                                nullptr, nullptr, windowClass.hInstance, nullptr);
  ASSERT_NE(window, nullptr);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);

  const DWORD start = GetTickCount();
  ASSERT_NE(SetTimer(window, 1, 30, nullptr), 0u);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  EXPECT_EQ(g_timerMessages, 1);
  // The timer asked for 30 ms, so requiring at least 20 ms shows the tick came from the timer and
  // not at once, with slack for the tick counter's coarse steps.
  EXPECT_GE(GetTickCount() - start, 20u);
  DestroyWindow(window);
  UnregisterClassW(L"PlatformSmokeWindow", windowClass.hInstance);
}

}  // namespace
