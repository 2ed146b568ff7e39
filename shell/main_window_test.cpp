// The main window under Wine: real window, real hotkeys, real hook, real input (SendInput from a
// second thread while this thread serves the window, as the message loop would).
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/file_bytes.h"
#include "base/text.h"
#include "click_race/device_identity.h"
#include "click_race/extended_arithmetic.h"
#include "device_bridge/documents_folder_redirect.h"
#include "reports/session_file.h"
#include "reports/session_journal.h"
#include "reports/session_page.h"
#include "shell/main_form.h"
#include "shell/open_main_window.h"
#include "skin/window_outline.h"
#include "skin/window_outline_region.h"
#include "texts/number_text.h"
#include "texts/system_language.h"
#include "texts/window_texts.h"
#include "win32/documents_folder.h"
#include "win32/testing/dialog_closer.h"
#include "win32/testing/input.h"
#include "win32/testing/message_pump.h"

// Freed memory is rarely given to anyone else at once, so under Wine a write after free goes
// unnoticed. The block being watched is filled with a poison when it is freed and kept, not
// given back: a write to it afterwards changes the poison.
namespace {
namespace freed_block {
constexpr unsigned char kPoison = 0xA5;
std::atomic<const void*> watched{nullptr};  // its next delete poisons and keeps it
std::size_t size = 0;
unsigned char* kept = nullptr;

void Watch(const void* block, std::size_t bytes) {
  size = bytes;
  kept = nullptr;
  watched = block;
}
bool Freed() { return kept != nullptr; }
// True when nothing touched the freed block since it was freed.
bool Untouched() {
  for (std::size_t i = 0; i < size; ++i) {
    if (kept[i] != kPoison) return false;
  }
  return true;
}
void GiveBack() {
  std::free(std::exchange(kept, nullptr));
  watched = nullptr;
}
void Free(void* block) {
  const void* expected = block;
  if (block && watched.compare_exchange_strong(expected, nullptr)) {
    std::memset(block, kPoison, size);
    kept = static_cast<unsigned char*>(block);
    return;
  }
  std::free(block);
}
}  // namespace freed_block
}  // namespace

void* operator new(std::size_t size) {
  if (void* block = std::malloc(size ? size : 1)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { freed_block::Free(block); }
void operator delete(void* block, std::size_t) noexcept { freed_block::Free(block); }

namespace {

using namespace std::chrono_literals;
using win32::testing::InputStep;
using win32::testing::Key;
using win32::testing::Mouse;
using win32::testing::Press;

// Serves messages as the application's loop does (its shortcuts included), and injects input.
const win32::testing::InputPump Pump(&forms::Application::Dispatch);

// The verdict words the table shows in the run's language, written out.
struct VerdictWords {
  std::wstring leftFaster, rightFaster, failed;
};
VerdictWords Words() {
  if (texts::SystemLanguage() == texts::Language::Chinese)
    return {L"\u5DE6\u9375\u8F03\u5FEB", L"\u53F3\u9375\u8F03\u5FEB", L"\u78B0\u649E\u5931\u6557"};
  return {L"A", L"B", L"Failed"};
}

class MainWindowTest : public shell::testing::OpenMainWindow {
 protected:
  std::vector<std::wstring> RowOf(int row) const {
    return {form_->Table().Grid().Cell(0, row), form_->Table().Grid().Cell(1, row), form_->Table().Grid().Cell(2, row)};
  }

  // A stroke as a mouse would strike it (the system does not mark it as injected): two
  // button-downs stamped `gap` apart, handed to the stamping thread as its hook hands them.
  void HardwareStroke(bool leftFirst, std::chrono::microseconds gap) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    const std::int64_t later = now.QuadPart + gap.count() * frequency.QuadPart / 1'000'000;
    form_->HandleButtonDown(leftFirst ? click_race::Side::Left : click_race::Side::Right, now.QuadPart);
    form_->HandleButtonDown(leftFirst ? click_race::Side::Right : click_race::Side::Left, later);
    Pump(5ms);
  }
  // Until presses without raw input have given up waiting for it and settled as of an unknown
  // device (the matcher's bound and one stale check).
  static void SettleWithoutRawInput() { Pump(700ms); }

  // A stroke: one button down, `gap` later the other, then both up.
  void Stroke(bool leftFirst, std::chrono::microseconds gap) {
    const DWORD first = leftFirst ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    const DWORD second = leftFirst ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN;
    Pump.Inject({Mouse(first, gap), Mouse(second, 2ms), Mouse(MOUSEEVENTF_LEFTUP), Mouse(MOUSEEVENTF_RIGHTUP)}, 20ms);
  }

  // The cursor sits on the pin: the client origin + (100, 300).
  void ExpectCursorOnThePin() const {
    const POINT origin = form_->ClientOrigin();
    POINT cursor;
    GetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, origin.x + 100);
    EXPECT_EQ(cursor.y, origin.y + 300);
  }
};

TEST_F(MainWindowTest, StartsIdleWithTheTextsOfTheSystemLanguage) {
  const texts::Language language = texts::SystemLanguage();
  const texts::UiTexts& words = texts::TextsFor(language);
  EXPECT_EQ(form_->Caption(), words.Caption);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Caption(), words.F1Hint);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F2Hint).Caption(), words.F2Hint);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::EscHint).Caption(), words.EscHint);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Version).Caption(), words.Version);
  EXPECT_FALSE(form_->Hooked());
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Font().FontColor, 64767u);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F2Hint).Font().FontColor, 255u);
  RECT client;
  GetClientRect(form_->Handle(), &client);
  EXPECT_EQ(client.right, 813);
  EXPECT_EQ(client.bottom, 553);
  // The language the test expects, when the run names one (LANG given to Wine).
  if (const char* expected = getenv("EXPECT_LANGUAGE")) {
    EXPECT_EQ(language == texts::Language::Chinese, std::string(expected) == "Chinese");
  }
}

TEST_F(MainWindowTest, WearsTheStoredOutlineAndSkinnedButtons) {
  // The outline's own rectangles are the skin's to check: here, that the window wears it.
  win32::UniqueRegion region(CreateRectRgn(0, 0, 0, 0));
  ASSERT_NE(GetWindowRgn(form_->Handle(), region.get()), ERROR);
  const win32::UniqueRegion outline = skin::CreateWindowOutlineRegion();
  ASSERT_TRUE(outline);
  EXPECT_TRUE(EqualRgn(region.get(), outline.get()));

  RECT cancel, web;
  GetWindowRect(form_->ExitButton(), &cancel);
  GetWindowRect(form_->WebButton(), &web);
  EXPECT_EQ(cancel.right - cancel.left, 103);
  EXPECT_EQ(cancel.bottom - cancel.top, 34);
  EXPECT_EQ(web.right - web.left, 234);
  EXPECT_EQ(web.bottom - web.top, 22);
}

TEST_F(MainWindowTest, F1PinsTheCursorAndF2ReleasesIt) {
  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Hooked());
  ExpectCursorOnThePin();
  const POINT origin = form_->ClientOrigin();
  POINT cursor;
  GetCursorPos(&cursor);
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_EQ(clip.left, origin.x + 100);
  EXPECT_EQ(clip.top, origin.y + 300);
  EXPECT_EQ(clip.right, origin.x + 101);
  EXPECT_EQ(clip.bottom, origin.y + 301);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Font().FontColor, 255u);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F2Hint).Font().FontColor, 64767u);
  // Under the pin lies the stamping thread's pad: every click of a run lands on it.
  const HWND pad = form_->Stamping().Pad();
  EXPECT_EQ(WindowFromPoint(cursor), pad);
  EXPECT_TRUE(IsWindowVisible(pad));
  EXPECT_NE(GetWindowThreadProcessId(pad, nullptr), GetCurrentThreadId());
  EXPECT_TRUE(GetWindowLongPtrW(pad, GWL_EXSTYLE) & WS_EX_TOPMOST);
  EXPECT_TRUE(GetWindowLongPtrW(pad, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
  EXPECT_EQ(GetForegroundWindow(), pad) << "the pad's thread holds the clip";

  Pump.Inject(Press(VK_F2));
  EXPECT_FALSE(form_->Hooked());
  EXPECT_FALSE(IsWindowVisible(pad));
  EXPECT_EQ(GetForegroundWindow(), form_->Handle()) << "the window has the keyboard again";
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::F1Hint).Font().FontColor, 64767u);
}

// F1 works from anywhere: a minimised window comes back before the cursor is pinned on it, and a
// run ends when the window it is pinned to moves or the display changes.
TEST_F(MainWindowTest, F1RestoresAMinimisedWindowAndARunEndsWhenTheWindowMoves) {
  ShowWindow(form_->Handle(), SW_MINIMIZE);
  Pump(50ms);
  ASSERT_TRUE(IsIconic(form_->Handle()));
  Pump.Inject(Press(VK_F1));
  EXPECT_FALSE(IsIconic(form_->Handle()));
  ASSERT_TRUE(form_->Hooked());
  ExpectCursorOnThePin();

  RECT bounds;
  GetWindowRect(form_->Handle(), &bounds);
  SetWindowPos(form_->Handle(), nullptr, bounds.left + 40, bounds.top, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Pump(20ms);
  EXPECT_FALSE(form_->Hooked()) << "the pin no longer lies on the window";
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(), texts::RunStoppedLine(texts::SystemLanguage()));

  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Hooked());
  SendMessageW(form_->Handle(), WM_DISPLAYCHANGE, 32, MAKELPARAM(1280, 1024));
  EXPECT_FALSE(form_->Hooked()) << "the display changed";
}

TEST_F(MainWindowTest, StrokesAreJudgedFromTheirStamps) {
  Pump.Inject(Press(VK_F1));
  Stroke(true, 5ms);
  ASSERT_EQ(form_->StrokeCount(), 1);
  ASSERT_EQ(form_->Session().Ledger().Entries().size(), 1u);
  const click_race::Stroke& stroke = form_->Session().Ledger().Entries()[0].stroke;
  const double frequency = static_cast<double>(form_->Stamping().Frequency());
  const double gap = click_race::CounterToMilliseconds(stroke.rightCounter, frequency) -
                     click_race::CounterToMilliseconds(stroke.leftCounter, frequency);
  EXPECT_GT(gap, 4.0);
  EXPECT_LT(gap, 40.0);
  EXPECT_EQ(RowOf(0), (std::vector<std::wstring>{L"1", Words().leftFaster,
                                                 texts::FormatDifference(click_race::TruncateToTenths(gap)) + L" ms"}));
  Stroke(false, 3ms);
  ASSERT_EQ(form_->StrokeCount(), 2);
  EXPECT_EQ(RowOf(1)[1], Words().rightFaster);
  EXPECT_EQ(form_->Table().Grid().RowCount(), 2);
}

// A window's thread held up (a slow save, a device search, a message box) must not move a stamp:
// the hook and the coincidence windows live on the stamping thread. Strokes struck while this
// thread looks at no message keep their gaps: each margin is compared with the time between the
// two SendInput calls that made it (a loaded machine delays the injecting thread too). The input
// path adds its own noise (a few tenths of a millisecond, several now and then): most margins
// must be within 1 ms of their gap, none collapsed towards 0 as stamps taken late in a burst would be.
TEST_F(MainWindowTest, StampsHoldWhileTheWindowsThreadIsBusy) {
  Pump.Inject(Press(VK_F1));
  constexpr int kStrokes = 12;
  constexpr auto kGap = 3ms;
  std::atomic<bool> done{false};
  std::vector<double> injectedGapMs(kStrokes);
  std::thread injector([&] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    for (int stroke = 0; stroke < kStrokes; ++stroke) {
      LARGE_INTEGER sent[2];
      int downs = 0;
      for (const InputStep& step : {Mouse(MOUSEEVENTF_LEFTDOWN, kGap), Mouse(MOUSEEVENTF_RIGHTDOWN),
                                    Mouse(MOUSEEVENTF_LEFTUP), Mouse(MOUSEEVENTF_RIGHTUP)}) {
        if (downs < 2) QueryPerformanceCounter(&sent[downs++]);
        win32::testing::Send(step);
      }
      injectedGapMs[stroke] = (sent[1].QuadPart - sent[0].QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
      std::this_thread::sleep_for(35ms);
    }
    done = true;
  });
  Sleep(600);  // this thread looks at no message meanwhile
  const bool allStruckWhileBusy = done;
  injector.join();
  Pump(150ms);
  EXPECT_TRUE(allStruckWhileBusy) << "the strokes did not wait for this thread";
  ASSERT_EQ(form_->StrokeCount(), kStrokes);
  const double frequency = static_cast<double>(form_->Stamping().Frequency());
  std::vector<double> errors;
  std::string margins;
  for (const click_race::LedgerEntry& entry : form_->Session().Ledger().Entries()) {
    const double margin = (entry.stroke.rightCounter - entry.stroke.leftCounter) * 1000.0 / frequency;
    const double gap = injectedGapMs[entry.stroke.number - 1];
    EXPECT_GT(margin, 1.5) << "stroke " << entry.stroke.number << " collapsed";
    errors.push_back(std::fabs(margin - gap));
    margins += std::to_string(margin) + " for " + std::to_string(gap) + ", ";
  }
  // A busy window collapses strokes (both stamps taken together when it looks again); a loaded
  // machine only delays a press now and then, either way: the median holds where single strokes
  // may stray by milliseconds.
  std::sort(errors.begin(), errors.end());
  EXPECT_LE((errors[kStrokes / 2 - 1] + errors[kStrokes / 2]) / 2, 1.0) << "margins (ms): " << margins;
}

// Strokes come faster than a stuck window takes them: what does not fit into the hand-over is
// counted and shown, what fits arrives in order, and nothing crashes.
TEST_F(MainWindowTest, AFloodTheWindowCannotTakeIsCountedAndShown) {
  Pump.Inject(Press(VK_F1));
  constexpr int kStrokes = 5000;  // 15,000 events: presses and strokes
  // Stamped from now on: a window ends 50 ms after its press on the counter, and a stroke's
  // second press must come before that.
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  std::thread feeder([&] {
    for (int i = 0; i < kStrokes; ++i) {
      const std::int64_t stamp = now.QuadPart + i * 100'000LL;
      form_->HandleButtonDown(click_race::Side::Left, stamp);
      form_->HandleButtonDown(click_race::Side::Right, stamp + 20'000);
    }
  });
  feeder.join();  // this thread looks at no message meanwhile
  Pump(100ms);
  const std::uint64_t dropped = form_->Stamping().Dropped();
  EXPECT_GT(dropped, 0u);
  EXPECT_LT(dropped, 3u * kStrokes);
  EXPECT_NE(form_->LabelOf(TMainForm::Line::Warnings)
                .Caption()
                .find(texts::DroppedEventsLine(dropped, texts::SystemLanguage())),
            std::wstring::npos)
      << "the loss is shown";
  const auto& entries = form_->Session().Ledger().Entries();
  ASSERT_FALSE(entries.empty());
  for (std::size_t i = 1; i < entries.size(); ++i)
    ASSERT_EQ(entries[i].stroke.number, entries[i - 1].stroke.number + 1);
  EXPECT_EQ(RowOf(0)[2], L"2 ms") << "the strokes that arrived keep their margins (20,000 ticks at 10 MHz)";
}

TEST_F(MainWindowTest, LonePressFailsWhenItsWindowExpires) {
  Pump.Inject(Press(VK_F1));
  Pump.Inject({Mouse(MOUSEEVENTF_RIGHTDOWN), Mouse(MOUSEEVENTF_RIGHTUP)}, 0ms);
  Pump(25ms);
  EXPECT_EQ(form_->StrokeCount(), 0) << "the window is 50 ms long";
  Pump(80ms);
  ASSERT_EQ(form_->StrokeCount(), 1);
  EXPECT_EQ(RowOf(0), (std::vector<std::wstring>{L"1", Words().failed, L""}));
  Pump(80ms);
  EXPECT_EQ(form_->StrokeCount(), 1) << "an expired window fails once";
}

// The stamping thread sleeps in its wait while nothing happens: between runs, and during a run
// (hook, pad, raw input, the pin's guard) once a lone press's window has expired. A wait that
// ended at once, over and over, took 210-270 ms a second here on a busy machine (each turn a
// round trip to the wineserver); the pin's guard and the odd message take about 3 ms a second.
TEST_F(MainWindowTest, TheStampingThreadTakesNoProcessorTimeWhileIdle) {
  const auto processorMs = [this] {
    FILETIME created, exited, kernel, user;
    EXPECT_TRUE(GetThreadTimes(form_->Stamping().ThreadHandle(), &created, &exited, &kernel, &user));
    const auto ms = [](FILETIME time) {
      return static_cast<double>(static_cast<std::uint64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime) / 1e4;
    };
    return ms(kernel) + ms(user);
  };
  for (const bool inRun : {false, true}) {
    if (inRun) {
      Pump.Inject(Press(VK_F1));
      Pump.Inject({Mouse(MOUSEEVENTF_RIGHTDOWN), Mouse(MOUSEEVENTF_RIGHTUP)}, 0ms);
    }
    const double before = processorMs();
    Pump(1000ms);
    EXPECT_LT(processorMs() - before, 50.0) << (inRun ? "during a run" : "between runs");
  }
  EXPECT_EQ(form_->StrokeCount(), 1) << "the lone press's window expired meanwhile";
}

TEST_F(MainWindowTest, MoreThanSevenRowsScrollToTheNewest) {
  Pump.Inject(Press(VK_F1));
  for (int stroke = 1; stroke <= 9; ++stroke) {
    Stroke(stroke % 2 == 1, 1ms);
    ASSERT_EQ(form_->StrokeCount(), stroke);
    if (stroke <= 7) {
      EXPECT_EQ(form_->Table().ScrollBar().Max(), 7);
      EXPECT_EQ(form_->Table().ScrollBar().Position(), 0);
      EXPECT_EQ(form_->Table().Grid().TopRow(), 0);
    } else {
      EXPECT_EQ(form_->Table().ScrollBar().Max(), stroke - 1);
      EXPECT_EQ(form_->Table().ScrollBar().Position(), stroke - 1);
      EXPECT_EQ(form_->Table().Grid().Row(), stroke - 1);
      EXPECT_EQ(form_->Table().Grid().TopRow(), stroke - 7);
    }
  }
  // F1 during a run starts the table over.
  Pump.Inject(Press(VK_F1));
  EXPECT_EQ(form_->StrokeCount(), 0);
  EXPECT_EQ(form_->Table().Grid().RowCount(), 1);
  EXPECT_EQ(RowOf(0), (std::vector<std::wstring>{L"", L"", L""}));
  EXPECT_EQ(form_->Table().ScrollBar().Max(), 7);
}

TEST_F(MainWindowTest, EveryMessagePassesOnAndUnknownHotkeysChangeNothing) {
  std::vector<UINT> passed;
  const forms::WindowMethod original = form_->PreviousWindowProc;
  form_->PreviousWindowProc = [&](forms::Message& message) {
    // What the test sends; F1 also brings the window forward, which has messages of its own.
    if (message.Msg == WM_HOTKEY || message.Msg == WM_USER + 7) passed.push_back(message.Msg);
    original(message);
  };
  SendMessageW(form_->Handle(), WM_HOTKEY, 0xBEEF, 0);
  EXPECT_FALSE(form_->Hooked());
  SendMessageW(form_->Handle(), WM_HOTKEY, GlobalFindAtomW(L"OpenMouseHook"), 0);
  EXPECT_TRUE(form_->Hooked());
  SendMessageW(form_->Handle(), WM_HOTKEY, GlobalFindAtomW(L"StopTest"), 0);
  EXPECT_FALSE(form_->Hooked());
  SendMessageW(form_->Handle(), WM_USER + 7, 0, 0);
  form_->PreviousWindowProc = original;  // the watcher refers to this test's locals: gone once it ends
  EXPECT_EQ(passed, (std::vector<UINT>{WM_HOTKEY, WM_HOTKEY, WM_HOTKEY, WM_USER + 7}));
}

TEST_F(MainWindowTest, CtrlCCopiesTheTable) {
  Pump.Inject(Press(VK_F1));
  Stroke(true, 2ms);
  Pump.Inject({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)}, 120ms);
  Pump.Inject(Press(VK_F2));
  ASSERT_EQ(form_->StrokeCount(), 2);
  SetFocus(form_->Handle());
  Pump.Inject({Key(VK_CONTROL), Key('C'), Key('C', true), Key(VK_CONTROL, true)});
  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto* text = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  const std::wstring copied = text ? text : L"";
  if (text) GlobalUnlock(GetClipboardData(CF_UNICODETEXT));
  CloseClipboard();
  const texts::Language language = texts::SystemLanguage();
  // After the three cells: the devices of the two presses (Wine's one virtual mouse, whose handle
  // every click carries), the flags (these presses were injected) and the faster mouse. The failed
  // stroke had one press.
  const std::wstring injected = texts::FlagWords({false, true}, language);
  EXPECT_EQ(copied, L"1\t" + Words().leftFaster + L"\t" + form_->Table().Grid().Cell(2, 0) +
                        L"\t845E:0001\t845E:0001\t" + injected + L"\tA\r\n2\t" + Words().failed + L"\t\t845E:0001\t\t" +
                        injected + L"\t\r\n");
  EXPECT_EQ(form_->StrokeCount(), 2) << "copying changes nothing";
}

TEST_F(MainWindowTest, PressesAreAttributedToWinesMouseAndInjectedOnesNeverCount) {
  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Session().Listening());
  Stroke(true, 3ms);
  Stroke(false, 3ms);
  ASSERT_EQ(form_->StrokeCount(), 2);
  const click_race::StrokeLedger& ledger = form_->Session().Ledger();
  ASSERT_EQ(ledger.Entries().size(), 2u);
  for (const click_race::LedgerEntry& entry : ledger.Entries()) {
    SCOPED_TRACE(entry.stroke.number);
    ASSERT_TRUE(entry.complete) << "raw input follows the hook within the stroke";
    EXPECT_EQ(entry.origins.left.device, 0);
    EXPECT_EQ(entry.origins.right.device, 0);
    // SendInput presses carry the system's injected mark even though Wine gives them the real
    // device's handle.
    EXPECT_TRUE(entry.origins.left.injected);
    EXPECT_TRUE(entry.origins.right.injected);
    EXPECT_EQ(entry.flags, (click_race::StrokeFlags{false, true})) << "one device, but injected all the same";
    EXPECT_FALSE(entry.mice.paired);
  }
  EXPECT_EQ(RowOf(0)[1], Words().leftFaster) << "the row keeps its verdict";
  EXPECT_EQ(RowOf(1)[1], Words().rightFaster);
  EXPECT_EQ(form_->Session().Statistics().Unswapped().strokes + form_->Session().Statistics().Swapped().strokes, 0u)
      << "no injected stroke is counted";
  EXPECT_TRUE(form_->GaugeShown().waiting);
  ASSERT_EQ(form_->Session().Devices().Count(), 1u);
  const click_race::DeviceIds ids = form_->Session().Devices().Device(0).ids;
  EXPECT_EQ(click_race::DeviceIdsText(ids), L"845E:0001");
  EXPECT_EQ(form_->Session().MissedPresses(), 0u);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Mice).Caption(),
            texts::MoveToMeasureLine(texts::RateWanted::EachMouse, texts::SystemLanguage()))
      << "one mouse names no A and B; clicks alone measure no rate";
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Warnings).Caption(), L"");
  Pump.Inject(Press(VK_F2));
  EXPECT_FALSE(form_->Session().Listening());
}

// Moves the mouse `hz` times a second for `seconds` from a thread of its own, each move at its
// own time (a late one is not made up early), while the window's thread serves its windows.
void MoveMouse(int hz, double seconds) {
  std::atomic<bool> done{false};
  std::thread mover([&] {
    const auto start = std::chrono::steady_clock::now();
    const auto period = std::chrono::nanoseconds(1'000'000'000 / hz);
    const auto moves = static_cast<int>(hz * seconds);
    for (int i = 0; i < moves; ++i) {
      const auto due = start + i * period;
      if (due > std::chrono::steady_clock::now() + 2ms) std::this_thread::sleep_until(due - 1ms);
      while (std::chrono::steady_clock::now() < due) {
      }
      win32::testing::Send(win32::testing::MouseInput(MOUSEEVENTF_MOVE, i % 2 ? -1 : 1));
    }
    done = true;
  });
  while (!done) Pump(20ms);
  mover.join();
  Pump(400ms);  // the window takes the stamping thread's counts every quarter of a second
}

// The rate measured for Wine's one mouse, as the window's mice line shows it.
std::optional<click_race::ReportRate> ShownRate(const TMainForm& form) {
  const std::vector<click_race::DeviceKey> measured = form.Rates().Measured();
  if (measured.size() != 1) return std::nullopt;
  const std::optional<click_race::ReportRate> rate = form.Rates().RateOf(measured[0]);
  const std::wstring line = form.LabelOf(TMainForm::Line::Mice).Caption();
  EXPECT_NE(line.find(texts::RateText(*rate, texts::SystemLanguage())), std::wstring::npos) << base::Utf8(line);
  return rate;
}

// Between runs the window reads the raw input, during one the stamping thread, and after it the
// window again; the window shows the rate as measured, and a change of rate as changed. Between
// runs Wine also hands over a move of its own for each cursor move SendInput makes, once the two
// do not fall together (a busy machine): the figures there are checked with moves as a mouse makes
// them, through X, in e2e/report_rate_e2e.sh.
TEST_F(MainWindowTest, EachMousesReportRateIsMeasuredBeforeARunDuringOneAndAfter) {
  EXPECT_TRUE(form_->Rates().Measured().empty()) << "a mouse never moved has no rate";
  MoveMouse(500, 2.5);
  const std::optional<click_race::ReportRate> before = ShownRate(*form_);
  ASSERT_TRUE(before);
  EXPECT_GE(before->measuredHz, 500 * 0.95);

  Pump.Inject(Press(VK_F1));
  ASSERT_TRUE(form_->Session().Listening()) << "the stamping thread reads the raw input now";
  MoveMouse(250, 2.5);
  const std::optional<click_race::ReportRate> during = ShownRate(*form_);
  ASSERT_TRUE(during);
  EXPECT_NEAR(during->measuredHz, 250, 0.05 * 250);
  EXPECT_EQ(during->nominalHz, 250);
  EXPECT_TRUE(during->changed);
  Pump.Inject(Press(VK_F2));

  // After the run the window reads again: every move reaches the tool (Wine's moves of its own
  // between runs may keep the figure from settling on a new rate).
  const click_race::DeviceKey mouse = form_->Rates().Measured()[0];
  const std::uint64_t counted = form_->Rates().ReportsOf(mouse);
  MoveMouse(1000, 2.5);
  EXPECT_GE(form_->Rates().ReportsOf(mouse) - counted, 2500u * 95 / 100);
}

TEST_F(MainWindowTest, AHookTheSystemRemovedIsNoticedAndPutBack) {
  Pump.Inject(Press(VK_F1));
  // What the system does to a hook that overran its timeout: it is gone, silently.
  ASSERT_TRUE(UnhookWindowsHookEx(form_->Stamping().HookHandle()));
  // Noticed once no hook call came within the grace that raw input may run ahead of its hook call.
  Pump.Inject({Mouse(MOUSEEVENTF_LEFTDOWN), Mouse(MOUSEEVENTF_LEFTUP)}, 300ms);
  EXPECT_EQ(form_->StrokeCount(), 0) << "the hook saw nothing";
  EXPECT_EQ(form_->Session().MissedPresses(), 1u);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Warnings).Caption(),
            texts::MissedPressesLine(1, true, texts::SystemLanguage()));
  Stroke(true, 3ms);
  ASSERT_EQ(form_->StrokeCount(), 1) << "the hook is back";
  EXPECT_EQ(RowOf(0)[1], Words().leftFaster);
  EXPECT_EQ(form_->Session().MissedPresses(), 1u);
}

// The saved file's lines, without the byte order mark, split at commas (none of these fields is quoted).
std::vector<std::vector<std::string>> CsvLines(const std::wstring& path) {
  const std::string text = base::FileBytes(path);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF", 0), 0u);
  std::vector<std::vector<std::string>> lines;
  std::istringstream stream(text.substr(3));
  for (std::string line; std::getline(stream, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.rfind('#', 0) == 0) continue;  // the file's rules
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, ',');) fields.push_back(cell);
    if (!line.empty() && line.back() == ',') fields.emplace_back();
    lines.push_back(fields);
  }
  return lines;
}

std::string Narrow(const std::wstring& text) {
  std::string out;
  for (wchar_t c : text) out += static_cast<char>(c);
  return out;
}

TEST_F(MainWindowTest, TheGaugeWaitsThenAnswersAndTheSavedFileReproducesEveryMargin) {
  Pump.Inject(Press(VK_F1));
  EXPECT_TRUE(form_->GaugeShown().waiting);
  const std::vector<std::chrono::microseconds> gaps{2ms, 3500us, 1200us, 5ms, 800us, 2500us, 4ms, 1500us};
  for (std::size_t i = 0; i < gaps.size(); ++i) {
    HardwareStroke(i % 3 != 2, gaps[i]);
    ASSERT_EQ(form_->StrokeCount(), static_cast<int>(i + 1));
    if (i + 2 == click_race::kMinimumStrokesForInterval || i + 1 == click_race::kMinimumStrokesForInterval) {
      SettleWithoutRawInput();
      EXPECT_EQ(form_->GaugeShown().waiting, i + 1 < click_race::kMinimumStrokesForInterval)
          << "after stroke " << i + 1;
    }
  }
  SettleWithoutRawInput();  // else the next raw button-down would be taken for the last fed press's
  Pump.Inject({Mouse(MOUSEEVENTF_RIGHTDOWN), Mouse(MOUSEEVENTF_RIGHTUP)}, 120ms);  // a failed stroke counts for nothing
  SettleWithoutRawInput();
  Pump.Inject(Press(VK_F2));

  const std::wstring documents = win32::DocumentsFolder().path;
  SetFocus(form_->Handle());
  Pump.Inject({Key(VK_CONTROL), Key('S'), Key('S', true), Key(VK_CONTROL, true)});
  const std::wstring saved = form_->LabelOf(TMainForm::Line::Session).Caption();
  ASSERT_NE(saved.find(L"Click race "), std::wstring::npos) << "the window tells where it went";
  const std::wstring name = saved.substr(saved.find(L"Click race "));
  const std::wstring path = documents + L"\\" + name;
  ASSERT_NE(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES) << Narrow(path);
  EXPECT_EQ(GetFileAttributesW((path + L".partial").c_str()), INVALID_FILE_ATTRIBUTES) << "no temporary file is left";

  const auto lines = CsvLines(path);
  DeleteFileW(path.c_str());
  ASSERT_GE(lines.size(), gaps.size() + 1 + 1 + 5);
  for (std::size_t i = 0; i <= gaps.size(); ++i) {
    const std::vector<std::string>& row = lines[1 + i];
    ASSERT_EQ(row.size(), 14u);
    const std::int64_t left = std::stoll(row[3]), right = std::stoll(row[4]);
    const double frequency = std::stod(row[5]);
    // The table's own rule from the file's stamps: each stamp to ms, then the truncated difference.
    const bool collided = i < gaps.size();
    const click_race::StrokeJudgement judgement =
        click_race::JudgeStroke(click_race::CounterToMilliseconds(left, frequency),
                                click_race::CounterToMilliseconds(right, frequency), collided);
    const std::wstring shown =
        collided ? texts::FormatDifference(judgement.difference, texts::DecimalSeparator()) + L" ms" : L"";
    EXPECT_EQ(RowOf(static_cast<int>(i))[2], shown) << "stroke " << i + 1;
    EXPECT_EQ(row[2], Narrow(shown)) << "stroke " << i + 1;
    EXPECT_EQ(row[7], collided ? "" : "845E:0001") << "the lone press came with raw input, the fed ones without";
  }
  const auto session =
      std::find_if(lines.begin(), lines.end(), [](const auto& row) { return !row.empty() && row[0] == "session"; });
  ASSERT_NE(session, lines.end());
  EXPECT_EQ((*session)[1], std::to_string(gaps.size())) << "valid strokes";
  char figure[32], needle[32];
  std::snprintf(figure, sizeof figure, "%.2f", std::fabs(std::stod((*session)[5])));
  std::snprintf(needle, sizeof needle, "%.2f", std::fabs(form_->GaugeShown().marginMs));
  EXPECT_STREQ(needle, figure) << "the gauge's needle stands at the file's median";
  // While the file's interval holds zero the figure says the race is undecided, else it names the median.
  const bool undecided = std::stod((*session)[6]) <= 0 && std::stod((*session)[7]) >= 0;
  const std::wstring gaugeFigure = form_->GaugeShown().figure;
  EXPECT_EQ(gaugeFigure.ends_with(std::wstring(figure, figure + std::strlen(figure)) + L" ms"), !undecided)
      << base::Utf8(gaugeFigure) << ": the gauge shows the file's median once the interval excludes zero";

  // Beside it, under its name, the page: a mark per valid stroke and the gauge's figure.
  const std::wstring pagePath = std::wstring(documents) + L"\\" + reports::PageFileName(name);
  const std::string page = base::FileBytes(pagePath);
  DeleteFileW(pagePath.c_str());
  std::size_t marks = 0;
  for (std::size_t at = page.find("data-stroke=\""); at != std::string::npos; at = page.find("data-stroke=\"", at + 1))
    ++marks;
  EXPECT_EQ(marks, gaps.size()) << Narrow(pagePath);
  EXPECT_NE(page.find("id=\"verdict-figure\">" + base::Utf8(gaugeFigure) + "</span>"), std::string::npos);
}

// A stray F1 starts a new run and ESC leaves, with no Ctrl+S in between: both runs' strokes are
// in the tool's own files all the same, each margin recomputable from its stamps, each file with
// its page.
TEST_F(MainWindowTest, EveryRunIsKeptInItsOwnFileWithoutCtrlS) {
  const std::filesystem::path folder(reports::JournalFolder(win32::DocumentsFolder().path));
  const auto files = [&] {
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
  };
  const std::vector<std::filesystem::path> before = files();
  Pump.Inject(Press(VK_F1));
  HardwareStroke(true, 2ms);
  HardwareStroke(false, 3500us);
  Pump.Inject(Press(VK_F1));
  HardwareStroke(true, 1200us);
  Pump.Inject(Press(VK_ESCAPE), 50ms);
  ASSERT_EQ(form_->Handle(), nullptr);

  std::vector<std::filesystem::path> made, pages;
  for (const auto& path : files()) {
    if (std::find(before.begin(), before.end(), path) == before.end())
      (path.extension() == ".html" ? pages : made).push_back(path);
  }
  ASSERT_EQ(made.size(), 2u) << "one file a run";
  ASSERT_EQ(pages.size(), 2u) << "and its page";
  for (const auto& path : made) {
    EXPECT_NE(
        std::find(pages.begin(), pages.end(), path.parent_path() / reports::PageFileName(path.filename().wstring())),
        pages.end())
        << "beside it, under its name";
  }
  for (const auto& path : pages) std::filesystem::remove(path);
  std::vector<std::size_t> rowsPerRun;
  for (const auto& path : made) {
    const auto lines = CsvLines(path.wstring());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0][0], "stroke") << "the saved file's own header";
    for (std::size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string>& row = lines[i];
      ASSERT_EQ(row.size(), 14u);
      EXPECT_EQ(row[0], std::to_string(i));
      const double frequency = std::stod(row[5]);
      const click_race::StrokeJudgement judgement =
          click_race::JudgeStroke(click_race::CounterToMilliseconds(std::stoll(row[3]), frequency),
                                  click_race::CounterToMilliseconds(std::stoll(row[4]), frequency), true);
      EXPECT_EQ(row[2], Narrow(texts::FormatDifference(judgement.difference, texts::DecimalSeparator()) + L" ms"));
    }
    rowsPerRun.push_back(lines.size() - 1);
    std::filesystem::remove(path);
  }
  std::sort(rowsPerRun.begin(), rowsPerRun.end());
  EXPECT_EQ(rowsPerRun, (std::vector<std::size_t>{1, 2}));
}

// A save that fails during a run puts no box over the pinned cursor, where nobody could answer
// it: the session line says why, and the run goes on.
TEST_F(MainWindowTest, ASaveThatFailsDuringARunSaysSoOnTheLineWithoutABox) {
  Pump.Inject(Press(VK_F1));
  Stroke(true, 2ms);
  ASSERT_EQ(form_->StrokeCount(), 1);
  wchar_t temporary[MAX_PATH] = L"";
  GetTempPathW(MAX_PATH, temporary);
  const std::wstring notAFolder = std::wstring(temporary) + L"documents is a file";
  { std::ofstream(std::filesystem::path(notAFolder)) << "not a folder"; }
  std::wstring boxText;
  {
    win32::testing::DialogCloser closer;
    device_bridge::DocumentsFolderRedirect redirect(notAFolder.c_str());
    Pump.Inject({Key(VK_CONTROL), Key('S'), Key('S', true), Key(VK_CONTROL, true)});
    boxText = closer.Text();
  }
  DeleteFileW(notAFolder.c_str());
  EXPECT_EQ(boxText, L"") << "no box over the pinned run";
  EXPECT_TRUE(form_->Hooked()) << "the run goes on";
  const std::wstring line = form_->LabelOf(TMainForm::Line::Session).Caption();
  EXPECT_EQ(line.rfind(texts::SaveFailedText(L"", texts::SystemLanguage()), 0), 0u) << base::Utf8(line);
}

TEST_F(MainWindowTest, SavingNothingSaysSoAndWritesNoFile) {
  EXPECT_FALSE(form_->SaveSession());
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(), texts::NothingToSaveLine(texts::SystemLanguage()));
}

// F4: the tool strikes 40 pairs itself through SendInput and stamps them through the hook. The run
// it makes is its own: the session's rows stay as they were, and only a file saved afterwards
// carries the result. F4 again, F1 and F2 cannot break it.
TEST_F(MainWindowTest, F4MeasuresTheFloorWithoutTouchingTheSession) {
  Pump.Inject(Press(VK_F1));
  HardwareStroke(true, 2ms);
  Pump.Inject(Press(VK_F4));
  EXPECT_FALSE(form_->SelfChecking()) << "not during a run";
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(),
            texts::SelfCheckNeedsNoRunLine(texts::SystemLanguage()));
  Pump.Inject(Press(VK_F2));
  SettleWithoutRawInput();
  const std::wstring rowBefore = RowOf(0)[2];

  Pump.Inject(Press(VK_F4));
  ASSERT_TRUE(form_->SelfChecking());
  Pump.Inject(Press(VK_F4));  // a second F4 starts nothing more
  Pump.Inject(Press(VK_F1));  // nor does F1 while the tool is clicking
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(), texts::SelfCheckRunningLine(texts::SystemLanguage()));
  for (int i = 0; i < 300 && form_->SelfChecking(); ++i) Pump(50ms);
  ASSERT_FALSE(form_->SelfChecking()) << "the self-check ends by itself";
  ASSERT_TRUE(form_->SelfCheck());
  const click_race::SelfCheckResult result = *form_->SelfCheck();
  EXPECT_EQ(result.struck, 40u);
  EXPECT_GE(result.stamped, 36u) << "nearly every pair comes back as one stroke";
  ASSERT_TRUE(result.medianErrorMs);
  EXPECT_EQ(form_->LabelOf(TMainForm::Line::Session).Caption(),
            texts::SelfCheckLine(result, texts::SystemLanguage(), texts::DecimalSeparator()));
  EXPECT_FALSE(form_->Hooked()) << "its run is over";
  EXPECT_EQ(form_->StrokeCount(), 1) << "the session keeps its own strokes";
  EXPECT_EQ(RowOf(0)[2], rowBefore);
  EXPECT_EQ(RowOf(1)[0], L"");
  const std::string text = form_->SessionText();
  EXPECT_NE(text.find("\r\nself-check,40,"), std::string::npos) << text;
}

TEST_F(MainWindowTest, F3MarksTheSwapForTheStrokesThatFollow) {
  Pump.Inject(Press(VK_F1));
  HardwareStroke(true, 2ms);
  Pump.Inject(Press(VK_F3));
  HardwareStroke(true, 2ms);
  SettleWithoutRawInput();
  ASSERT_EQ(form_->StrokeCount(), 2);
  const std::string text = form_->SessionText();
  // Which mouse was faster, as the gauge counts it: left won both, and after the swap left is B.
  EXPECT_NE(text.find(",A=left,A,yes,,\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find(",A=right,B,yes,,\r\n"), std::string::npos) << text;
  EXPECT_EQ(form_->Session().Statistics().Unswapped().strokes, 1u);
  EXPECT_EQ(form_->Session().Statistics().Swapped().strokes, 1u);
  EXPECT_EQ(form_->Session().Statistics().Swapped().bWins, 1u) << "left won, and after the swap left is mouse B";
}

// Keys that end the tool during a run, while the pad has the keyboard: each ends in the one shutdown.
struct WayOut {
  const char* name;
  std::vector<InputStep> keys;
  friend void PrintTo(const WayOut& way, std::ostream* out) { *out << way.name; }
};

class WayOutDuringARunTest : public MainWindowTest, public testing::WithParamInterface<WayOut> {};

TEST_P(WayOutDuringARunTest, RunsTheExitSequence) {
  Pump.Inject(Press(VK_F1));
  const HWND pad = form_->Stamping().Pad();
  ASSERT_TRUE(IsWindowVisible(pad));
  ASSERT_EQ(GetForegroundWindow(), pad) << "the pad has the keyboard";
  Pump.Inject(GetParam().keys, 50ms);
  EXPECT_EQ(form_->Handle(), nullptr);
  EXPECT_FALSE(form_->Hooked());
  EXPECT_FALSE(IsWindow(pad)) << "the stamping thread ended and its pad went with it";
  RECT clip;
  GetClipCursor(&clip);
  EXPECT_EQ(clip.right - clip.left, GetSystemMetrics(SM_CXSCREEN)) << "the clip is released";
  EXPECT_EQ(GlobalFindAtomW(L"OpenMouseHook"), 0) << "the atoms go with the window";
}

INSTANTIATE_TEST_SUITE_P(Keys, WayOutDuringARunTest,
                         testing::Values(WayOut{"Escape", Press(VK_ESCAPE)},
                                         WayOut{"AltF4",
                                                {Key(VK_MENU), Key(VK_F4), Key(VK_F4, true), Key(VK_MENU, true)}}),
                         [](const testing::TestParamInfo<WayOut>& info) { return std::string(info.param.name); });

// The exit button pressed for real, by mouse or by Space: the exit sequence runs and deletes the
// button's skin; the skin, still handling the press when the button reported it, must be done
// with it by then.
struct ExitPress {
  const char* name;
  bool mouse;
  friend void PrintTo(const ExitPress& press, std::ostream* out) { *out << press.name; }
};

class ExitButtonTest : public MainWindowTest, public testing::WithParamInterface<ExitPress> {};

TEST_P(ExitButtonTest, RunsTheExitSequenceAfterTheSkinHasFinished) {
  const HWND button = form_->ExitButton();
  RECT bounds;
  GetWindowRect(button, &bounds);
  const POINT middle{(bounds.left + bounds.right) / 2, (bounds.top + bounds.bottom) / 2};
  if (GetParam().mouse) {
    win32::testing::Send(win32::testing::MouseMoveTo(middle));
    Pump(50ms);
    ASSERT_EQ(WindowFromPoint(middle), button) << "the cursor is over the exit button";
  } else {
    SetFocus(button);
    ASSERT_EQ(GetFocus(), button);
  }
  freed_block::Watch(form_->ExitButtonSkin(), sizeof(*form_->ExitButtonSkin()));
  if (GetParam().mouse) {
    Pump.Inject({Mouse(MOUSEEVENTF_LEFTDOWN, 30ms), Mouse(MOUSEEVENTF_LEFTUP)});
  } else {
    Pump.Inject({Key(VK_SPACE), Key(VK_SPACE, true)});
  }
  EXPECT_EQ(form_->Handle(), nullptr) << "the exit sequence ran";
  EXPECT_EQ(form_->ExitButtonSkin(), nullptr);
  ASSERT_TRUE(freed_block::Freed()) << "the skin was deleted";
  EXPECT_TRUE(freed_block::Untouched()) << "the skin was not written to after it was deleted";
  freed_block::GiveBack();
}

INSTANTIATE_TEST_SUITE_P(Presses, ExitButtonTest, testing::Values(ExitPress{"Click", true}, ExitPress{"Space", false}),
                         [](const testing::TestParamInfo<ExitPress>& info) { return std::string(info.param.name); });

}  // namespace
