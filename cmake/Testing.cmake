# Test plumbing for the three builds.
#   native: Debian's GoogleTest, one ctest entry per test case.
#   win64, win32: GoogleTest built from Debian's source; each test exe runs under Wine through
#           cmake/wine-run inside a Wine session (Xvfb + prefix + persistent wineserver) that a
#           ctest fixture starts before the first test that names it and stops after the last.
#           The 64-bit build starts its programs through the 64-bit loader, the 32-bit build
#           through the 32-bit one (Debian's wine32), each in prefixes of its own.

if(WIN32 AND EXISTS /usr/src/googletest)
  set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
elseif(WIN32)
  find_package(GTest REQUIRED)  # built on Windows itself: an installed GoogleTest
endif()

if(WIN32)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86_64")
    set(WINE_ARCH 64)
  else()
    set(WINE_ARCH 32)
  endif()
  # Windows tests are registered where Wine has a loader for this build's programs.
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session loader ${WINE_ARCH}
    OUTPUT_VARIABLE WINE_LOADER OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_loader)
  if(no_loader EQUAL 0)
    set(CAN_RUN_WINDOWS_TESTS ON)
    # Sessions copy a freshly booted prefix from here instead of each booting one; the 64-bit and
    # the 32-bit build share them.
    set(WINE_PREFIX_TEMPLATES ${CMAKE_SOURCE_DIR}/build/wine-prefixes CACHE PATH
      "Freshly booted Wine prefixes that the test sessions copy")
  else()
    message(STATUS "No Wine loader for ${WINE_ARCH}-bit programs: the Windows tests are not registered")
  endif()
  # Where the kernel runs no 32-bit code, scripts/install-deps hands 32-bit programs to user-mode
  # emulation (qemu-i386). Wine's 32-bit side then needs one to two minutes to start a program and
  # is not reliable: the emulator gives Wine's fault handler no trap number ("Got unexpected trap
  # -1", so a fault becomes an illegal instruction), refuses some of its signal-mask changes
  # ("sigprocmask unblock failed"), now and then leaves a HID search through Wine's device host
  # waiting forever (not when traced, nor on the next run), and crashed itself once in a window test. There the 32-bit build runs only the tests that say what they run
  # under emulation (UNDER_EMULATION); the others are registered disabled and left to the 64-bit
  # build, which runs all of them natively.
  set(WINE_EMULATED OFF)
  if(WINE_ARCH EQUAL 32 AND EXISTS /proc/sys/fs/binfmt_misc/qemu-i386)
    file(STRINGS /proc/sys/fs/binfmt_misc/qemu-i386 binfmt_state LIMIT_COUNT 1)
    if(binfmt_state STREQUAL "enabled")
      set(WINE_EMULATED ON)
      message(STATUS "32-bit programs run under emulation: the 32-bit Wine tests run in part")
    endif()
  endif()
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# add_wine_session(<fixture> <dir> [LOCALE <locale>] [ARCH 32|64])
# A Wine session in <dir>, started before the first test that requires <fixture> and stopped after
# the last. LOCALE sets the session's locale and so the prefix's system default language; ARCH
# (this build's by default) selects the loader that starts the programs.
function(add_wine_session fixture dir)
  cmake_parse_arguments(ARG "" "LOCALE;ARCH" "" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_ARCH)
    set(ARG_ARCH ${WINE_ARCH})
  endif()
  set(options --arch ${ARG_ARCH} --templates ${WINE_PREFIX_TEMPLATES})
  if(ARG_LOCALE)
    list(APPEND options --locale ${ARG_LOCALE})
  endif()
  add_test(NAME ${fixture}_session_start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session start ${dir} ${options})
  add_test(NAME ${fixture}_session_stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-session stop ${dir})
  # A first boot under user-mode emulation takes minutes; a boot that hangs still fails.
  set_tests_properties(${fixture}_session_start PROPERTIES FIXTURES_SETUP ${fixture} LABELS wine TIMEOUT 900)
  set_tests_properties(${fixture}_session_stop PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS wine)
  set_property(GLOBAL PROPERTY WINE_SESSION_DIR_${fixture} ${dir})
endfunction()

# wine_session_dir(<variable> <fixture>): the folder of a session that add_wine_session made.
function(wine_session_dir variable fixture)
  get_property(dir GLOBAL PROPERTY WINE_SESSION_DIR_${fixture})
  if(NOT dir)
    message(FATAL_ERROR "No Wine session '${fixture}': add_wine_session(${fixture} ...) first")
  endif()
  set(${variable} ${dir} PARENT_SCOPE)
endfunction()

# add_wine_test(<name> [SESSION <fixture>] [TIMEOUT <seconds>] [RUNS_UNDER_EMULATION]
#               COMMAND <target or program> [args...] [PROPERTIES <ctest properties...>])
# Runs a Windows program in a session (the build's session "wine" unless named). A program still
# running after TIMEOUT seconds (300 unless given, 420 under emulation) is stopped and named in the
# output. Tests of a session that only the 64-bit build has are left out of the 32-bit build; under
# emulation a test without RUNS_UNDER_EMULATION is registered disabled (ctest lists it as not run).
function(add_wine_test name)
  cmake_parse_arguments(ARG "RUNS_UNDER_EMULATION" "SESSION;TIMEOUT" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_SESSION)
    set(ARG_SESSION wine)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
    if(WINE_EMULATED)
      set(ARG_TIMEOUT 420)  # a start takes one to two minutes there
    endif()
  endif()
  if(ARG_SESSION IN_LIST WINE_SESSIONS_OF_64BIT_BUILD AND NOT WINE_ARCH EQUAL 64)
    return()  # left to the 64-bit run
  endif()
  wine_session_dir(dir ${ARG_SESSION})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run ${dir} --limit ${ARG_TIMEOUT} ${program} ${ARG_COMMAND})
  math(EXPR backstop "${ARG_TIMEOUT} + 30")
  set(disabled OFF)
  if(WINE_EMULATED AND NOT ARG_RUNS_UNDER_EMULATION)
    set(disabled ON)
  endif()
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${ARG_SESSION} LABELS wine TIMEOUT ${backstop}
    DISABLED ${disabled} ${ARG_PROPERTIES})
endfunction()

if(CAN_RUN_WINDOWS_TESTS)
  add_wine_session(wine ${CMAKE_BINARY_DIR}/wine-session)
  # A second session whose system default language is Chinese. Its tests check texts and layout,
  # which do not depend on the build's word size: only the 64-bit build runs them.
  set(WINE_SESSIONS_OF_64BIT_BUILD wine_zh)
  if(WINE_ARCH EQUAL 64)
    add_wine_session(wine_zh ${CMAKE_BINARY_DIR}/wine-session-zh LOCALE zh_CN.UTF-8)
  endif()
endif()

# add_unit_test(<name> SOURCES <files...> LIBRARIES <targets...> [SESSION <fixture>]
#               [ARGS <args...>] [UNDER_EMULATION [<args...>]] [PROPERTIES <ctest properties...>])
# Builds a GoogleTest executable and registers it where it can run: natively one entry per test
# case, on Windows one entry per exe run in a Wine session (the build's "wine" unless named).
# Where the 32-bit build runs under emulation, only a test with UNDER_EMULATION runs, with those
# arguments instead of ARGS (typically a --gtest_filter of its strongest cases) and more time.
function(add_unit_test name)
  cmake_parse_arguments(ARG "" "SESSION" "SOURCES;LIBRARIES;ARGS;PROPERTIES;UNDER_EMULATION" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  if(WIN32)
    # Discovery would have to run the exe at build time; one entry per exe keeps the build Wine-free.
    set(emulation "")
    if(DEFINED ARG_UNDER_EMULATION OR "UNDER_EMULATION" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
      set(emulation RUNS_UNDER_EMULATION)
      if(WINE_EMULATED)
        set(ARG_ARGS ${ARG_UNDER_EMULATION})
      endif()
    endif()
    if(CAN_RUN_WINDOWS_TESTS)
      add_wine_test(${name} SESSION ${ARG_SESSION} ${emulation} COMMAND ${name} --gtest_color=no ${ARG_ARGS}
        PROPERTIES ${ARG_PROPERTIES})
    endif()
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
  endif()
endfunction()

# add_export_check(<dll target> <file listing the expected names>)
# Reads the DLL's export table with objdump and compares the names, sorted, with the list.
function(add_export_check target expected)
  if(WIN32 AND MINGW_TRIPLE)  # the cross builds' objdump
    add_test(NAME ${target}_exports
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/check-exports ${MINGW_TRIPLE}-objdump $<TARGET_FILE:${target}> ${expected})
  endif()
endfunction()
