#include "texts/window_texts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include "texts/number_text.h"
#include "texts/app_version.h"

namespace shell {

const UiTexts& TextsFor(bool isChinese) {
  static const UiTexts kChinese{
      L"测试鼠标击发速度", L"Bitmap_Chinese",      L"Bitmap_Cancel", L"F1键：开始测试",
      L"F2键：停止测试",   L"ESC键：离开测试程式", L"版本：" CLICK_RACE_VERSION,    L"https://www.sarnevo.example/zh/"};
  static const UiTexts kEnglish{
      L"Sarnevo",  L"Bitmap_English",     L"Bitmap_Cancel2", L"F1: Start",
      L"F2: Stop", L"ESC: Exit Software", L"Version:" CLICK_RACE_VERSION,   L"https://www.sarnevo.example/en/"};
  return isChinese ? kChinese : kEnglish;
}

std::wstring_view VerdictWord(click_race::StrokeVerdict verdict, bool isChinese) {
  using click_race::StrokeVerdict;
  switch (verdict) {
    case StrokeVerdict::LeftFaster:
      return isChinese ? L"左鍵較快" : L"A";
    case StrokeVerdict::RightFaster:
      return isChinese ? L"右鍵較快" : L"B";
    case StrokeVerdict::CollisionFailed:
      break;
  }
  return isChinese ? L"碰撞失敗" : L"Failed";
}

std::wstring_view FlagMark(click_race::StrokeFlags flags, bool isChinese) {
  if (flags.beforeRun) return isChinese ? L"開始前" : L"early";
  if (flags.chatter) return isChinese ? L"連擊" : L"chat.";
  if (flags.sameDevice) return isChinese ? L"同鼠" : L"same";
  if (flags.injected) return isChinese ? L"模擬" : L"inj.";
  if (flags.otherDevice) return isChinese ? L"他鼠" : L"other";
  return {};
}

std::wstring_view SwappedMark(bool isChinese) { return isChinese ? L"換手" : L"swap"; }

std::wstring FlagWords(click_race::StrokeFlags flags, bool isChinese) {
  std::wstring words;
  const auto add = [&](bool flagged, const wchar_t* chinese, const wchar_t* english) {
    if (!flagged) return;
    if (!words.empty()) words += isChinese ? L"、" : L"; ";
    words += isChinese ? chinese : english;
  };
  add(flags.sameDevice, L"同一滑鼠", L"same mouse");
  add(flags.injected, L"模擬點擊", L"injected");
  add(flags.otherDevice, L"非滑鼠A或B", L"not mouse A or B");
  add(flags.beforeRun, L"一鍵按於開始前", L"a press before the start");
  add(flags.chatter, L"按鍵連擊", L"switch chatter");
  return words;
}

std::wstring MiceLine(std::wstring_view mouseA, std::wstring_view mouseB, bool isChinese) {
  if (isChinese) return L"滑鼠A：" + std::wstring(mouseA) + L"　滑鼠B：" + std::wstring(mouseB);
  return L"Mouse A: " + std::wstring(mouseA) + L"   Mouse B: " + std::wstring(mouseB);
}

std::wstring MissedPressesLine(std::uint64_t count, bool hookRestored, bool isChinese) {
  if (isChinese) {
    return L"漏接 " + std::to_wstring(count) +
           (hookRestored ? L" 次按鍵，已重新安裝滑鼠攔截" : L" 次按鍵，無法重新安裝滑鼠攔截");
  }
  return std::to_wstring(count) + (count == 1 ? L" press missed" : L" presses missed") +
         (hookRestored ? L": hook reinstalled" : L": the hook could not be put back");
}

std::wstring DroppedEventsLine(std::uint64_t count, bool isChinese) {
  if (isChinese) return L"視窗處理不及，遺失 " + std::to_wstring(count) + L" 筆按鍵事件";
  return std::to_wstring(count) + (count == 1 ? L" input event lost" : L" input events lost") +
         L": the window fell behind";
}

std::wstring RunStoppedLine(bool isChinese) {
  return isChinese ? L"視窗或螢幕已變動，測試已停止" : L"Test stopped: the window or the display changed";
}

std::wstring MiceNotSwitchedLine(bool isChinese) {
  return isChinese ? L"滑鼠未切換到測試模式" : L"Mice not switched to test mode";
}

std::wstring JournalStoppedLine(bool paused, std::size_t rowsKept, std::wstring_view reason, bool isChinese) {
  const std::wstring why(reason);
  if (!paused) {
    return isChinese ? L"測試記錄無法自動存檔：" + why : L"Strokes not kept in a file: " + why;
  }
  const std::wstring kept = std::to_wstring(rowsKept);
  if (isChinese) return L"自動存檔停在第 " + kept + L" 次撞擊（" + why + L"），可寫入後自動補齊";
  return L"Run file stopped after stroke " + kept + L" (" + why + L"): it catches up once it can write";
}

std::wstring RunNotStartedText(RunFailure failure, std::wstring_view reason, bool isChinese) {
  std::wstring text;
  if (failure == RunFailure::NoStampingThread) {
    text = isChinese ? L"無法啟動計時執行緒，測試未開始。"
                     : L"The timing thread could not be started: no test was started.";
  } else if (failure == RunFailure::PinOffScreen) {
    text = isChinese ? L"視窗的打點位置不在螢幕上，請將視窗移回螢幕內再開始測試。"
                     : L"The window's strike point is off the screen: move the window onto the screen and start again.";
  } else {
    text =
        isChinese ? L"無法安裝滑鼠攔截，測試未開始。" : L"The mouse hook could not be installed: no test was started.";
  }
  if (!reason.empty()) text += L"\n" + std::wstring(reason);
  return text;
}

std::wstring PValueText(const click_race::SignTest& test, wchar_t decimalSeparator) {
  if (test.log10PValue < -4.0) return L"< 0" + std::wstring(1, decimalSeparator) + L"0001";
  return L"= " + click_race::FormatSignificant(test.pValue, 2, decimalSeparator);
}

GaugeTexts GaugeTextsFor(const click_race::GaugeReading& reading, bool isChinese, wchar_t decimalSeparator) {
  const auto fixed2 = [decimalSeparator](double value) { return click_race::FormatFixed(value, 2, decimalSeparator); };
  GaugeTexts texts;
  const std::uint32_t needed = click_race::kMinimumStrokesForInterval;
  if (!reading.interval || !reading.marginMs) {
    const std::wstring count = std::to_wstring(std::min(reading.strokes, needed));
    texts.figure = isChinese ? L"等待中" : L"waiting";
    texts.summary = isChinese ? L"有效撞擊 " + count + L"／" + std::to_wstring(needed) + L" 次"
                              : count + L" of " + std::to_wstring(needed) + L" valid strokes";
    return texts;
  }
  texts.waiting = false;
  // The figure names the mouse ahead: the one with more wins, else the one the median favours. While
  // the interval holds zero either mouse may still be ahead, and a figure would read as a verdict.
  const double margin = *reading.marginMs;
  const std::wstring shown = fixed2(std::fabs(margin));
  if (reading.interval->lowMs <= 0 && reading.interval->highMs >= 0) {
    texts.figure = isChinese ? L"目前平手" : L"even so far";
  } else if (shown == fixed2(0.0)) {
    texts.figure = isChinese ? L"平手" : L"even";
  } else {
    const bool aAhead = reading.leader ? *reading.leader == click_race::Mouse::A : margin > 0;
    const wchar_t* ahead = aAhead ? L"A" : L"B";
    texts.figure = (isChinese ? std::wstring(L"滑鼠") + ahead + L"快 " : std::wstring(ahead) + L" ") + shown + L" ms";
  }
  texts.interval = L"95%: " + fixed2(reading.interval->lowMs) + (isChinese ? L" 至 " : L" to ") +
                   fixed2(reading.interval->highMs) + L" ms";
  const std::wstring p = reading.signTest ? L" · p " + PValueText(*reading.signTest, decimalSeparator) : std::wstring();
  const std::wstring of = std::to_wstring(reading.strokes);
  if (!reading.leader) {
    texts.summary = (isChinese ? L"滑鼠A與B不分勝負，共 " + of + L" 次" : L"A and B even in " + of) + p;
  } else {
    const wchar_t* mouse = *reading.leader == click_race::Mouse::A ? L"A" : L"B";
    const std::wstring wins = std::to_wstring(reading.leaderWins);
    texts.summary = (isChinese ? std::wstring(L"滑鼠") + mouse + L"較快：" + of + L" 次中 " + wins + L" 次"
                               : std::wstring(mouse) + L" faster in " + wins + L" of " + of) +
                    p;
  }
  return texts;
}

std::wstring SwapSuggestion(bool nowSwapped, bool byKey, bool isChinese) {
  std::wstring text;
  if (isChinese) {
    text = nowSwapped ? L"請換手：A 左鍵對 B 右鍵" : L"請換手：A 右鍵對 B 左鍵";
    if (byKey) text += L"（按 F3）";
  } else {
    text = nowSwapped ? L"Now swap: A's left against B's right" : L"Now swap: A's right against B's left";
    if (byKey) text += L" (F3)";
  }
  return text;
}

std::wstring SavedLine(std::wstring_view fileName, bool isChinese) {
  return (isChinese ? L"已儲存：" : L"Saved: ") + std::wstring(fileName);
}

std::wstring SelfCheckRunningLine(bool isChinese) {
  return isChinese ? L"自我檢測中：程式自行點擊，請勿操作滑鼠"
                   : L"Self-check: the tool is clicking, hands off the mice";
}

std::wstring SelfCheckNeedsNoRunLine(bool isChinese) {
  return isChinese ? L"請先按 F2 停止測試，再按 F4 自我檢測" : L"Stop the run (F2) before the self-check (F4)";
}

std::wstring SelfCheckLine(const click_race::SelfCheckResult& result, bool isChinese, wchar_t decimalSeparator) {
  const std::wstring pairs = std::to_wstring(result.stamped) + L"/" + std::to_wstring(result.struck);
  if (!result.medianErrorMs) {
    return isChinese ? L"自我檢測：無點擊回傳（" + pairs + L"）" : L"Self-check: no stroke came back (" + pairs + L")";
  }
  const auto fixed2 = [decimalSeparator](double value) { return click_race::FormatFixed(value, 2, decimalSeparator); };
  if (isChinese) {
    return L"自我檢測：誤差中位 " + fixed2(*result.medianErrorMs) + L" ms，p90 " + fixed2(*result.p90ErrorMs) +
           L" ms（" + pairs + L"）";
  }
  return L"Self-check: error " + fixed2(*result.medianErrorMs) + L" ms median, " + fixed2(*result.p90ErrorMs) +
         L" ms p90 (" + pairs + L")";
}

std::wstring ChatterLine(std::uint32_t mouseA, std::uint32_t mouseB, bool isChinese) {
  if (isChinese) {
    return L"按鍵連擊：滑鼠A " + std::to_wstring(mouseA) + L" 次、滑鼠B " + std::to_wstring(mouseB) + L" 次";
  }
  return L"Switch chatter: A " + std::to_wstring(mouseA) + L", B " + std::to_wstring(mouseB);
}

std::wstring PendingRowsLine(std::size_t rows, bool isChinese) {
  const std::wstring count = std::to_wstring(rows);
  if (isChinese) return L"其中 " + count + L" 次撞擊尚待裝置確認（pending）";
  return count + (rows == 1 ? L" stroke still waiting for its mice: saved as pending"
                            : L" strokes still waiting for their mice: saved as pending");
}

std::wstring NothingToSaveLine(bool isChinese) { return isChinese ? L"尚無撞擊可儲存" : L"No strokes to save yet"; }

std::wstring SaveFailedText(std::wstring_view reason, bool isChinese) {
  return (isChinese ? L"無法儲存測試結果：" : L"The session could not be saved: ") + std::wstring(reason);
}

}  // namespace shell
