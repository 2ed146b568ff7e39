#include "reports/session_file.h"

#include <cstdio>

namespace click_race {

std::wstring SessionFileName(const DateTime& when) {
  wchar_t name[64];
  std::swprintf(name, 64, L"Click race %04u-%02u-%02u %02u-%02u-%02u.csv", when.year, when.month, when.day, when.hour,
                when.minute, when.second);
  return name;
}

}  // namespace click_race
