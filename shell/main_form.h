// The one main window: a borderless, skinned form with the results table, the key hints and two
// skinned buttons, driven by global hotkeys (F1 start, F2 stop, F3 swap, ESC exit). It only wires:
// the stamping thread stamps, the race session decides, the window shows what the session says.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "capture/report_tally.h"
#include "capture_win32/raw_input_reader.h"
#include "capture_win32/self_check_striker.h"
#include "capture_win32/stamping_thread.h"
#include "click_race/mouse_rates.h"
#include "click_race/race_session.h"
#include "click_race/self_check.h"
#include "device_bridge/mode_switch.h"
#include "forms/forms.h"
#include "front/session_view.h"
#include "panel/results_table.h"
#include "panel/session_gauge.h"
#include "shell/held_keys.h"
#include "shell/scaled_layout.h"
#include "shell/session_keeper.h"
#include "skin/button_skin.h"
#include "skin/display_scale.h"
#include "texts/window_texts.h"
#include "win32/registered_hotkey.h"

class TMainForm : public forms::Form {
 public:
  TMainForm();
  ~TMainForm() override;

  // What the hotkeys and buttons do.
  void StartRun();
  void StopRun();
  // F3: the hands were swapped (A's right against B's left), where devices cannot tell it.
  void SwapSides();
  // F4: the tool strikes pairs itself at known gaps and shows how far the shown margins stray.
  void StartSelfCheck();
  bool SelfChecking() const { return striker_ != nullptr; }
  const std::optional<click_race::SelfCheckResult>& SelfCheck() const { return selfCheck_; }
  // Ctrl+S: the session as a CSV file in the documents folder; false when it was not written.
  bool SaveSession();
  void CopyTableToClipboard() const;
  // Closes the window; every close ends in Shutdown.
  void ExitSequence();
  void ExitButtonClicked();
  // The web button: the tool's page in the window's language, in the browser.
  void OpenWebPage();
  // A button-down as the hook would hand it over (not injected), stamped `counter`; from any thread.
  void HandleButtonDown(click_race::Side side, std::int64_t counter);

  // What the window shows, for tests and benchmarks.
  enum class Line { F1Hint, F2Hint, EscHint, Version, Mice, Warnings, Session };
  const forms::Label& LabelOf(Line line) const;
  // The warnings line's warnings, one under another, and the mice line above them.
  void SetWarnings(const std::vector<std::wstring>& warnings);
  void SetMiceLine(std::wstring line);
  HWND ExitButton() const { return exitButton_->Handle(); }
  HWND WebButton() const { return webButton_->Handle(); }
  const skin::ButtonSkin* ExitButtonSkin() const { return exitButtonSkin_.get(); }
  // Where the device library was deployed; empty when it was not.
  const std::wstring& LibraryPath() const { return DllPath; }
  bool Hooked() const { return Run->Hooked(); }
  const capture_win32::StampingThread& Stamping() const { return *Run; }
  // Strokes of the current run handed over so far.
  std::int32_t StrokeCount() const { return strokeCount_; }
  // A row of the table as shown: verdict, stroke number, margin.
  std::vector<std::wstring> RowCells(int row) const;
  const panel::ResultsTable& Table() const { return *Results; }
  // The table as Ctrl+C copies it.
  std::wstring TableText() const;
  const texts::GaugeView& GaugeShown() const { return Gauge->View(); }
  const click_race::RaceSession& Session() const { return session_; }
  // Every mouse's report rate as measured so far, and what the racing mice's say of the session.
  const click_race::MouseRates& Rates() const { return rates_; }
  click_race::MouseFloor Floor(click_race::FloorUse use) const { return click_race::FloorOf(session_, rates_, use); }
  // Hands over the mouse reports the stamping thread read during a run, and shows the rates.
  void TakeReports();
  // The text of the file Ctrl+S writes.
  std::string SessionText() const;
  // Hands over whatever the stamping thread has stamped since the last time.
  void TakeStamped();
  // The display scale the window is laid out at, and where a run pins the cursor (client coordinates).
  const skin::DisplayScale& Scale() const { return scale_; }
  POINT PinPoint() const;

  // The window's message procedure as it was before ReceiveMessage took its place: every
  // message goes on to it.
  forms::WindowMethod PreviousWindowProc;

 private:
  // The controls, in painting order: the background picture (which drags the window), the
  // version, the key hints on their black panel, the notes at the foot of the panels, the gauge,
  // then the windowed ones in tab order. The results grid and its scroll bar belong to Results;
  // the hook and the two coincidence windows to Run, the stamping thread.
  std::unique_ptr<forms::Shaper> background_;
  std::unique_ptr<forms::Label> versionLabel_;
  std::unique_ptr<forms::Shape> hintPanel_;
  std::unique_ptr<forms::Label> startHint_;  // F1
  std::unique_ptr<forms::Label> stopHint_;   // F2
  std::unique_ptr<forms::Label> exitHint_;   // ESC
  // Under the strike picture: mouse A and mouse B with their report rates, and every warning.
  std::unique_ptr<forms::Label> miceLine_;
  std::unique_ptr<forms::Label> warningsLine_;
  // Beneath the instructions: a swap of hands suggested, where the session was saved, the self-check.
  std::unique_ptr<forms::Label> sessionLine_;
  std::unique_ptr<panel::SessionGauge> Gauge;
  std::unique_ptr<panel::ResultsTable> Results;
  std::unique_ptr<forms::Button> exitButton_;
  std::unique_ptr<forms::Button> webButton_;
  std::unique_ptr<skin::ButtonSkin> exitButtonSkin_, webButtonSkin_;
  std::unique_ptr<capture_win32::StampingThread> Run;
  std::wstring DllPath;

  // Creates the window and every control in the window's language, all unplaced: PlaceControls
  // places them, at the scale the window opens at and at every change of it.
  void CreateControls();
  // The device library, the window's own message procedure, the first lines and the hotkeys.
  void Connect();
  void Closing();
  void Shutdown();

  // The one message procedure: each message the window acts on goes to its handler by name.
  void ReceiveMessage(forms::Message& message);
  enum class Action { StartRun, StopRun, SwapSides, SelfCheck, Exit };
  void HotkeyPressed(Action action);
  void PinMoved();
  // During a run or a self-check the pad holds the foreground and the pinned cursor.
  bool Pinned() const { return running_ || striker_ != nullptr; }
  void KeepKeys();
  // Lays the window out again at `scale`, as the system moved it to a monitor of that scale: its
  // size (at `suggested`, the system's rectangle for a new monitor, else around its centre),
  // outline, controls, fonts and pictures. A run stops first.
  void ApplyDisplayScale(const skin::DisplayScale& scale, const RECT* suggested);
  // The window and everything on it at scale_: at `suggested` when the system gives a rectangle.
  void LayOut(const RECT* suggested);
  void FitWindow(const shell::ScaledLayout& layout, const RECT* suggested);
  void PlaceControls(const shell::ScaledLayout& layout);
  void TakePictures();
  void DpiChanged(const forms::Message& message);
  // Ctrl+C, Ctrl+S and Alt+F4, from the window's own keys or from the pad's.
  bool ShortcutKey(UINT key, bool control, bool alt);

  // The run's events as the stamping thread handed them over, beyond what the session is fed.
  void RunStarted(std::int64_t frequency);
  void RecordStroke(const click_race::Stroke& stroke);
  void FinishSelfCheck();
  void RefuseRun(texts::RunFailure failure, const std::wstring& reason);
  // A message for the person: a box, or the session line while a run is pinned.
  void Tell(std::wstring text);
  // Switches the mice; a failure is told (device_error_box's box when nothing is pinned).
  bool SwitchMice(device_bridge::TestMode mode);
  // Whether the pin falls on this window on a display; says why not when it does not.
  bool PinOnScreen(POINT& pin, POINT& origin);
  // Shows what the session says after it was fed.
  void SessionChanged();
  void HookMissedPresses();
  void ShowWarnings();
  void StackNotes();
  static HWND ForeignForegroundWindow();
  void GiveKeyboardBack();
  void TakePictureColours();
  void KeepInJournal(std::span<const std::int32_t> changed, bool retry = false);
  // What the journal's keep came to: its retry runs while it is paused, and a change of its error is told.
  void JournalKept(const click_race::JournalOutcome& outcome);
  void EndJournal();
  reports::CsvSummary SavedSummary(texts::Language language) const;

  // The language and decimal separator, decided once when the window opens.
  const texts::Language language_;
  const wchar_t separator_;
  const front::ViewLanguage view_;  // both, as the session view takes them
  struct Hotkey {
    win32::RegisteredHotkey registration;  // its atom, named for what it does
    unsigned key;
    Action action;
  };
  std::vector<Hotkey> hotkeys_;
  HWND keyboardBefore_ = nullptr;  // another program's window that had the keyboard before F1
  POINT cursorBefore_{};           // and where the cursor was
  shell::HeldKeys heldKeys_;       // hotkeys acted on whose key is still down
  forms::Timer heldKeyTimer_;      // looks for them going up
  click_race::RaceSession session_;
  // Every run's strokes, kept as they become final in a file of the tool's own, and the saved session.
  click_race::SessionKeeper keeper_;
  click_race::JournalOutcome journalShown_;   // the journal as the warnings last told it
  forms::Timer staleTimer_;                   // settles presses whose raw input never comes
  forms::Timer journalRetry_;                 // while the journal's writes do not get through
  std::uint64_t missedShown_ = 0;             // the session's missed presses, as last acted on
  unsigned long long lastHookReinstall_ = 0;  // tick count of the last time the hook was put back
  bool hookRestored_ = true;                  // the last reinstall succeeded
  bool rawInput_ = false;                     // the run's raw input reaches the stamping thread
  // Every mouse's report rate. Between runs the window reads the mice's raw input itself; during
  // a run the stamping thread does, and the window takes its counts now and then.
  click_race::MouseRates rates_;
  capture_win32::RawInputReader rawReader_;
  capture::ReportTally reportTally_;
  forms::Timer reportTimer_;
  bool reportsAdded_ = false;  // since the rates were last shown
  void ReadRawInput(HRAWINPUT input);
  void AddReports(const capture::ReportBatch& batch);
  // The mice line and the gauge anew, when the rates or the session changed what they say.
  void ShowMice();
  std::int32_t strokeCount_ = 0;
  std::uint64_t droppedShown_ = 0;                            // events lost to a full hand-over, as last shown
  std::uint64_t droppedAtRunStart_ = 0;                       // events lost to the hand-over before the run began
  click_race::ChatterCounts chatterShown_;                    // switch chatter per mouse, as last shown
  std::unique_ptr<capture_win32::SelfCheckStriker> striker_;  // while a self-check strikes
  std::vector<click_race::Stroke> selfCheckStrokes_;          // its strokes, kept out of the session
  std::optional<click_race::SelfCheckResult> selfCheck_;      // this machine's floor, once measured
  COLORREF padColor_ = 0;                                     // the picture's colour under the pin
  bool miceSwitched_ = false;                                 // the device library is loaded: runs switch the mice
  bool running_ = false;
  POINT runOrigin_{};  // the client origin the run's pin was set from
  bool shutDown_ = false;
  bool endingSession_ = false;  // the system is ending the session
  bool started_ = false;        // a run was started since the window opened
  skin::DisplayScale scale_;    // what the window is laid out at
};
