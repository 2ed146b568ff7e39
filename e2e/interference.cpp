// Another program getting in the tool's way, for the end-to-end runs.
//   interference freeze CLASS MS   holds the thread of the window of class CLASS suspended for MS
//                                  milliseconds, as a slow save or a long paint would hold it;
//                                  prints "frozen" once it holds it and "thawed" after
//   interference cover X Y SECONDS a topmost window of its own over the screen point (X, Y) for
//                                  SECONDS; prints "ready", then the button-downs it received
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>

namespace {

int g_buttonDowns = 0;

LRESULT CALLBACK CoverProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) ++g_buttonDowns;
  return DefWindowProcW(window, message, wParam, lParam);
}

int Freeze(const wchar_t* windowClass, DWORD milliseconds) {
  const HWND window = FindWindowW(windowClass, nullptr);
  const DWORD threadId = window ? GetWindowThreadProcessId(window, nullptr) : 0;
  const HANDLE thread = threadId ? OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId) : nullptr;
  if (!thread) {
    std::printf("no window of that class\n");
    return 1;
  }
  if (SuspendThread(thread) == static_cast<DWORD>(-1)) {
    CloseHandle(thread);
    std::printf("cannot suspend\n");
    return 1;
  }
  std::printf("frozen\n");
  std::fflush(stdout);
  Sleep(milliseconds);
  ResumeThread(thread);
  CloseHandle(thread);
  std::printf("thawed\n");
  return 0;
}

int Cover(int x, int y, int seconds) {
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = CoverProc;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"Cover";
  RegisterClassW(&windowClass);
  const int size = 60;
  // Shown without taking the focus: the tool stays the foreground window, as under an overlay.
  const HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"Cover", L"cover", WS_POPUP, x - size / 2,
                                      y - size / 2, size, size, nullptr, nullptr, windowClass.hInstance, nullptr);
  if (!window) return 1;
  ShowWindow(window, SW_SHOWNOACTIVATE);
  SetTimer(window, 1, static_cast<UINT>(seconds) * 1000, nullptr);
  std::printf("ready\n");
  std::fflush(stdout);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (message.message == WM_TIMER) break;
    DispatchMessageW(&message);
  }
  DestroyWindow(window);
  std::printf("%d\n", g_buttonDowns);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && std::wcscmp(argv[1], L"freeze") == 0) return Freeze(argv[2], static_cast<DWORD>(_wtoi(argv[3])));
  if (argc == 5 && std::wcscmp(argv[1], L"cover") == 0) return Cover(_wtoi(argv[2]), _wtoi(argv[3]), _wtoi(argv[4]));
  std::printf("usage: interference freeze CLASS MS | cover X Y SECONDS\n");
  return 2;
}
