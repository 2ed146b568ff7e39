// The one main window: a borderless, skinned form with the results table, the key hints and two
// skinned buttons, driven by three global hotkeys (F1 start, F2 stop, ESC exit).
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "click_race/device_attribution.h"
#include "click_race/stamping_thread.h"
#include "click_race/session_csv.h"
#include "click_race/session_file.h"
#include "click_race/session_gauge.h"
#include "click_race/session_journal.h"
#include "click_race/session_statistics.h"
#include "click_race/results_table.h"
#include "forms/forms.h"
#include "skin/button_skin.h"

class TMainForm : public forms::Form {
 public:
  TMainForm();
  ~TMainForm() override;

  // Components, as the window description declares them. The results grid and its scroll bar
  // belong to Results; the hook and the two coincidence-window timers to Run, the stamping thread.
  std::unique_ptr<forms::Shaper> AdvShaper1;
  std::unique_ptr<click_race::ResultsTable> Results;
  std::unique_ptr<forms::Button> btn_Cancel;
  std::unique_ptr<forms::Label> le_Version;
  std::unique_ptr<forms::Label> lb_F1;
  std::unique_ptr<forms::Label> lb_F2;
  std::unique_ptr<forms::Label> lb_ESC;
  std::unique_ptr<forms::Shape> Shape1;
  std::unique_ptr<forms::Button> btn_Web;
  std::unique_ptr<click_race::StampingThread> Run;
  // Which mouse made each press, and the labels that say so under the strike picture.
  std::unique_ptr<click_race::DeviceAttribution> Attribution;
  std::unique_ptr<forms::Label> lb_Mice;
  std::unique_ptr<forms::Label> lb_Missed;
  // The session's answer: the live gauge, the statistics behind it, and the line beneath the
  // instructions that suggests swapping hands or tells where the session was saved.
  std::unique_ptr<click_race::SessionGauge> Gauge;
  std::unique_ptr<click_race::SessionStatistics> Statistics;
  std::unique_ptr<forms::Label> lb_Session;
  // Every run's strokes, kept as they are made in a file of the tool's own.
  click_race::SessionJournal Journal;

  // Event handlers.
  void FormCreate();
  void FormClose();
  void btn_CancelClick();
  void btn_WebClick();

  // The run.
  void StartRun();
  void StopRun();
  // A button-down as the hook would hand it over (not injected), stamped `counter`.
  void HandleButtonDown(UINT message, std::int64_t counter);
  void tm_LeftDownTimer() { Run->ExpireWindow(click_race::Side::Left); }
  void tm_RightDownTimer() { Run->ExpireWindow(click_race::Side::Right); }
  void RecordStroke(const click_race::Stroke& stroke);
  bool Hooked() const { return Run->Hooked(); }
  // Strokes of the current run handed over so far.
  std::int32_t StrokeCount() const { return strokeCount_; }
  // Hands over whatever the stamping thread has stamped since the last time.
  void TakeStamped();

  // The results table.
  void ClearTable() { Results->Clear(); }
  std::wstring TableText() const { return Results->Text(); }
  void CopyTableToClipboard() const { Results->CopyToClipboard(Handle()); }

  // F3: the hands were swapped (A's right against B's left), where devices cannot tell it.
  void SwapSides();
  // Ctrl+S: the session as a CSV file in the documents folder; false when it was not written.
  bool SaveSession();
  // The text of that file.
  std::string SessionText() const;

  void HotkeyWindowProc(forms::Message& message);
  // Closes the window; every close ends in Shutdown.
  void ExitSequence();
  void Shutdown();

  std::unique_ptr<skin::classTSyntaxModelsbar> CancelButtonSkin, WebButtonSkin;
  forms::WindowMethod PreviousWindowProc;
  std::wstring DllPath;

 private:
  void CreateComponents();
  void RunStarted(std::int64_t frequency);
  void StrokesAttributed(const std::vector<std::int32_t>& strokes);
  void PressMissed();
  void ShowWarnings();
  click_race::CsvStrokeRow CsvRowOf(const click_race::LedgerEntry& entry) const;
  void KeepInJournal();
  // The run is over: its last strokes go to its journal, its page beside it, and the file is the user's.
  void EndJournal();
  // The session's page beside its CSV file at `csvPath`.
  click_race::SaveOutcome SavePageBeside(const std::wstring& csvPath, const click_race::RunStartTime& date) const;
  std::wstring RowMark(int strokeNumber) const;
  std::wstring RowCopyColumns(int strokeNumber) const;
  // A device as "vendor:product"; empty when unknown.
  std::wstring DeviceText(click_race::DeviceIndex device) const;
  bool HandleShortcut(const MSG& message);
  // Ctrl+C and Ctrl+S, from the window's own keys or from the pad's.
  bool ShortcutKey(UINT key, bool control, bool alt);

  void FeedStatistics();
  void UpdateGauge();
  bool StrokeSwapped(const click_race::LedgerEntry& entry) const;
  bool StrokeValid(const click_race::LedgerEntry& entry) const;

  std::vector<ATOM> hotkeyAtoms_;  // the atoms this window added, each one reference
  bool sidesSwapped_ = false;      // by F3, for strokes from now on
  std::vector<bool> swappedByKey_;  // per stroke: the F3 arrangement it was struck in
  std::size_t statisticsFed_ = 0;  // ledger entries the statistics have seen
  bool statisticsByDevice_ = false;  // fed by device (two mice known) rather than by side
  std::uint32_t validSinceSwap_ = 0;
  bool lastValidSwapped_ = false;
  unsigned long long lastHookReinstall_ = 0;  // tick count of the last time the hook was put back
  bool hookRestored_ = true;                  // the last reinstall succeeded
  bool rawInput_ = false;                     // the run's raw input reaches the stamping thread
  std::int32_t strokeCount_ = 0;
  std::uint64_t droppedShown_ = 0;            // events lost to a full hand-over, as last shown
  COLORREF padColor_ = 0;                     // the picture's colour under the pin
  bool miceSwitched_ = false;                 // the device library is loaded: runs switch the mice
  bool running_ = false;
  POINT runOrigin_{};                         // the client origin the run's pin was set from
  bool shutDown_ = false;
  bool endingSession_ = false;                // the system is ending the session
  bool started_ = false;                      // a run was started since the window opened
  std::size_t journaled_ = 0;                 // ledger entries written to the journal
};

// The one main window, program-wide.
extern TMainForm* MainForm;
