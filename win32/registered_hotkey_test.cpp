// The owner of a global hotkey and its atom under Wine: both go with the owner, a move hands them
// over whole, and a reference another program holds to the same atom name stays.
#include "win32/registered_hotkey.h"

#include <gtest/gtest.h>

#include <utility>

#include "win32/unique_handle.h"

namespace win32 {
namespace {

constexpr wchar_t kName[] = L"RegisteredHotkeyTestAtom";
constexpr UINT kModifiers = MOD_CONTROL | MOD_ALT | MOD_SHIFT;  // a key nobody else takes
constexpr UINT kKey = VK_F13;

UniqueWindow MessageWindow() {
  return UniqueWindow(CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr));
}

// Whether the key is free for another registration: the owner's registration holds it.
bool KeyFree(HWND window) {
  if (!RegisterHotKey(window, 0xBEEF, kModifiers, kKey)) return false;
  UnregisterHotKey(window, 0xBEEF);
  return true;
}

TEST(RegisteredHotkey, TheKeyAndTheAtomGoWithTheOwnerAndAMoveHandsThemOver) {
  const UniqueWindow window = MessageWindow(), other = MessageWindow();
  ASSERT_TRUE(window && other);
  {
    RegisteredHotkey hotkey(window.get(), kName, kModifiers, kKey);
    ASSERT_TRUE(hotkey);
    EXPECT_TRUE(hotkey.Registered());
    EXPECT_EQ(GlobalFindAtomW(kName), hotkey.Id());
    EXPECT_FALSE(KeyFree(other.get()));

    RegisteredHotkey moved = std::move(hotkey);
    EXPECT_FALSE(hotkey) << "the moved-from owner holds nothing";
    EXPECT_EQ(GlobalFindAtomW(kName), moved.Id());
    EXPECT_FALSE(KeyFree(other.get())) << "still registered after the move";

    RegisteredHotkey assigned;
    assigned = std::move(moved);
    EXPECT_FALSE(KeyFree(other.get()));
  }
  EXPECT_TRUE(KeyFree(other.get()));
  EXPECT_EQ(GlobalFindAtomW(kName), 0) << "the atom went with its owner";
}

TEST(RegisteredHotkey, AnotherProgramsReferenceToTheAtomStays) {
  const UniqueWindow window = MessageWindow();
  ASSERT_TRUE(window);
  const ATOM foreign = GlobalAddAtomW(kName);
  ASSERT_NE(foreign, 0);
  { RegisteredHotkey hotkey(window.get(), kName, kModifiers, kKey); }
  EXPECT_EQ(GlobalFindAtomW(kName), foreign);
  GlobalDeleteAtom(foreign);
  EXPECT_EQ(GlobalFindAtomW(kName), 0);
}

TEST(RegisteredHotkey, AKeyAlreadyTakenKeepsOnlyTheAtom) {
  const UniqueWindow window = MessageWindow();
  ASSERT_TRUE(window);
  RegisteredHotkey first(window.get(), kName, kModifiers, kKey);
  {
    RegisteredHotkey second(window.get(), L"RegisteredHotkeyTestOther", kModifiers, kKey);
    EXPECT_TRUE(second);
    EXPECT_FALSE(second.Registered());
  }
  EXPECT_TRUE(first.Registered());
  EXPECT_EQ(GlobalFindAtomW(L"RegisteredHotkeyTestOther"), 0);
}

}  // namespace
}  // namespace win32
