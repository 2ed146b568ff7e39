/*
 * Reads the local clock with GetLocalTime and copies each SYSTEMTIME field, milliseconds included,
 * into a DateTime.
 */
#include "reports/local_time.h"

#include <windows.h>

namespace reports {

DateTime LocalDateTime() {
  SYSTEMTIME t;
  GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond, t.wMilliseconds};
}

}  // namespace reports
