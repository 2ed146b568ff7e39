/*
 * Builds a saved session's CSV file name from its date and time.
 */
#include "reports/session_file.h"

namespace reports {

std::wstring SessionFileName(const DateTime& when) { return L"Click race " + DateTimeText(when, L'-') + L".csv"; }

}  // namespace reports
