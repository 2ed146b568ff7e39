// The event the stand-in hid.dll signals when it is loaded into a process.
#pragma once

inline constexpr wchar_t kStandInHidLoadedEvent[] = L"ClickRaceStandInHidLoaded";
