#include "reports/session_file.h"

namespace click_race {

std::wstring SessionFileName(const DateTime& when) { return L"Click race " + DateTimeText(when, L'-') + L".csv"; }

}  // namespace click_race
