// The local date and time now, from the system's clock: the one place a SYSTEMTIME becomes a DateTime.
#pragma once

#include "reports/date_time.h"

namespace reports {

DateTime LocalDateTime();

}  // namespace reports
