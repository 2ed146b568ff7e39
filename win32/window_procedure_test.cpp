// The one window procedure template on real windows under Wine: the object is attached from its
// creation on, sees every message with its window, answers for it, and is never called once its
// window has gone or it was detached.
#include "win32/window_procedure.h"

#include <gtest/gtest.h>

#include <vector>

#include "win32/unique_handle.h"

namespace win32 {
namespace {

// A private message that Probed answers itself, so its answer can be told apart from
// DefWindowProcW's 0.
constexpr UINT kProbe = WM_APP + 7;
constexpr wchar_t kClass[] = L"WindowProcedureTestWindow";

// Records each message with its window; answers kProbe with twice wParam (21 gives 42) and hands
// all else to DefWindowProcW.
class Probed {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    seen.push_back(message);
    windows.push_back(window);
    if (message == kProbe) return static_cast<LRESULT>(wParam) * 2;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  using Procedure = WindowProcedure<Probed, &Probed::Handle>;
  std::vector<UINT> seen;
  std::vector<HWND> windows;

  bool Saw(UINT message) const {
    for (const UINT m : seen)
      if (m == message) return true;
    return false;
  }
};

// A class stays registered for the process; a later test finds it through GetClassInfoExW and
// returns, since registering it again would fail.
void RegisterOnce() {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClass, &windowClass)) return;
  windowClass.lpfnWndProc = &Probed::Procedure::Procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = kClass;
  ASSERT_NE(RegisterClassExW(&windowClass), 0);
}

// A message-only window by default (HWND_MESSAGE); the object goes as lpCreateParams, which
// WM_NCCREATE stores in the window's word.
UniqueWindow Create(Probed* object, HWND parent = HWND_MESSAGE) {
  return UniqueWindow(
      CreateWindowExW(0, kClass, L"", 0, 0, 0, 10, 10, parent, nullptr, GetModuleHandleW(nullptr), object));
}

TEST(WindowProcedure, EachWindowsObjectSeesItsMessagesFromCreationToDestruction) {
  RegisterOnce();
  Probed first, second;
  UniqueWindow a = Create(&first), b = Create(&second);
  ASSERT_TRUE(a && b);
  // Any message before WM_NCCREATE went to DefWindowProcW and is not recorded.
  EXPECT_EQ(first.seen.front(), static_cast<UINT>(WM_NCCREATE)) << "attached at WM_NCCREATE";
  EXPECT_EQ(Probed::Procedure::OwnerOf(a.get()), &first);
  EXPECT_EQ(Probed::Procedure::OwnerOf(b.get()), &second);

  first.seen.clear(), second.seen.clear();
  EXPECT_EQ(SendMessageW(a.get(), kProbe, 21, 0), 42) << "the object's answer comes back";
  EXPECT_EQ(first.seen, std::vector<UINT>{kProbe});
  EXPECT_TRUE(second.seen.empty()) << "no message of one window reaches another's object";
  EXPECT_EQ(first.windows.back(), a.get());

  const HWND gone = a.get();
  // DestroyWindow runs; the handler sees WM_NCDESTROY, and only then is the word cleared.
  a.reset();
  EXPECT_TRUE(first.Saw(WM_NCDESTROY)) << "the object sees its window's last message";
  EXPECT_EQ(Probed::Procedure::OwnerOf(gone), nullptr);
}

TEST(WindowProcedure, ADetachedObjectIsNeverCalledAgain) {
  RegisterOnce();
  Probed object;
  UniqueWindow window = Create(&object);
  ASSERT_TRUE(window);
  Probed::Procedure::Detach(window.get());
  object.seen.clear();
  // The word is 0, so Procedure hands the message to DefWindowProcW, which answers 0 for it.
  EXPECT_EQ(SendMessageW(window.get(), kProbe, 21, 0), 0) << "DefWindowProcW answers";
  window.reset();
  EXPECT_TRUE(object.seen.empty());
}

TEST(WindowProcedure, AWindowWithoutAnObjectIsTheSystemsDefault) {
  RegisterOnce();
  // A null object makes WM_NCCREATE store 0, so the window never has an owner.
  UniqueWindow window = Create(nullptr);
  ASSERT_TRUE(window);
  EXPECT_EQ(SendMessageW(window.get(), kProbe, 21, 0), 0);
}

}  // namespace
}  // namespace win32
