// The saved session's file name. The file itself is written whole or not at all
// (win32::WriteNewWholeFile), never over a file that is already there.
#pragma once

#include <string>

#include "reports/date_time.h"

namespace reports {

// "Click race 2026-12-12 15-04-05.csv": the local date and time of `when`, to the second.
std::wstring SessionFileName(const DateTime& when);

}  // namespace reports
