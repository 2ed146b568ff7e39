// Looks at the tool's main window from another Windows process, for the end-to-end runs.
//   window_probe state CLASS     prints "windows=N visible=V iconic=I foreground=F" for the
//                                top-level windows of class CLASS (V, I, F for the first found:
//                                shown, minimised, the foreground window; 0 or 1)
//   window_probe minimise CLASS  minimises the first window of class CLASS; fails when none
//   window_probe text CLASS      prints the text of the first edit control in the first window of
//                                class CLASS (what was typed into a notepad); fails when none
#include <windows.h>

#include <cstdio>
#include <cwchar>

namespace {

struct Search {
  const wchar_t* windowClass;
  int count = 0;
};

BOOL CALLBACK CountWindow(HWND window, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  wchar_t name[256] = L"";
  if (GetClassNameW(window, name, 256) > 0 && std::wcscmp(name, search->windowClass) == 0) ++search->count;
  return TRUE;
}

int State(const wchar_t* windowClass) {
  Search search{windowClass};
  EnumWindows(CountWindow, reinterpret_cast<LPARAM>(&search));
  const HWND window = FindWindowW(windowClass, nullptr);
  std::printf("windows=%d visible=%d iconic=%d foreground=%d\n", search.count,
              window && IsWindowVisible(window) ? 1 : 0, window && IsIconic(window) ? 1 : 0,
              window && GetForegroundWindow() == window ? 1 : 0);
  return 0;
}

int Minimise(const wchar_t* windowClass) {
  const HWND window = FindWindowW(windowClass, nullptr);
  if (!window) {
    std::printf("no window of that class\n");
    return 1;
  }
  ShowWindow(window, SW_MINIMIZE);
  return 0;
}

int Text(const wchar_t* windowClass) {
  const HWND window = FindWindowW(windowClass, nullptr);
  const HWND edit = window ? FindWindowExW(window, nullptr, L"Edit", nullptr) : nullptr;
  if (!edit) {
    std::printf("no edit control in a window of that class\n");
    return 1;
  }
  wchar_t text[1024] = L"";
  SendMessageW(edit, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(text));
  std::printf("%ls\n", text);
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc == 3 && std::wcscmp(argv[1], L"state") == 0) return State(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"minimise") == 0) return Minimise(argv[2]);
  if (argc == 3 && std::wcscmp(argv[1], L"text") == 0) return Text(argv[2]);
  std::printf("usage: window_probe state CLASS | minimise CLASS | text CLASS\n");
  return 2;
}
