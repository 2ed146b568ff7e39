// One instance of the program per session: a second start brings the first one's window forward
// and ends, creating nothing of its own.
#pragma once

#include <windows.h>

#include <chrono>

#include "win32/unique_handle.h"

namespace shell {

// How a running instance is recognised: the mutex it holds, named in the session's namespace
// (Local\), and the class of its main window.
struct InstanceNames {
  const wchar_t* mutex;
  const wchar_t* windowClass;
};

// The program's own names; the window class is the one main_form.cpp creates its window with.
inline constexpr InstanceNames kClickRaceInstance{L"Local\\Sarnevo.MouseClickRace.Instance", L"TMainForm"};

// How long a second start waits for the first instance's window to be shown: the first may still
// be starting (its window is created hidden and shown when it is ready).
inline constexpr std::chrono::milliseconds kFirstWindowWait{3000};

// This start's claim on the instance name.
struct InstanceClaim {
  win32::UniqueMutex mutex;     // held while this instance runs; empty when another one runs
  bool anotherRunning = false;  // true: this start must end now
};

// Claims the instance name. When another instance holds it, brings that instance's window forward
// (restored if minimised), waiting at most `firstWindowWait` for it to be shown, and reports
// anotherRunning whether or not the window was found.
InstanceClaim ClaimInstanceOrForward(const InstanceNames& names, std::chrono::milliseconds firstWindowWait);

// Brings the shown top-level window of the class forward, restored if minimised. Looks again until
// `wait` has passed; false when no such window was shown by then.
bool BringWindowOfClassForward(const wchar_t* windowClass, std::chrono::milliseconds wait);

}  // namespace shell
