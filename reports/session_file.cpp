#include "reports/session_file.h"

#include <cstdio>

namespace click_race {

std::wstring SessionFileName(const SYSTEMTIME& when) {
  wchar_t name[64];
  std::swprintf(name, 64, L"Click race %04u-%02u-%02u %02u-%02u-%02u.csv", when.wYear, when.wMonth, when.wDay,
                when.wHour, when.wMinute, when.wSecond);
  return name;
}

}  // namespace click_race
