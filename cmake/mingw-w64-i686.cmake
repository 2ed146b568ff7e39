# Cross build for 32-bit Windows with mingw-w64.
set(MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_SYSTEM_PROCESSOR x86)
# Doubles in SSE2 registers, as on x86-64: with the x87 a double keeps 64 significand bits until it
# is stored (a returned double too), so results differ from the 64-bit build's in the last bits.
# Windows calls back with a 4-byte-aligned stack: functions that need more realign it.
set(CMAKE_C_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
set(CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse -mstackrealign")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
