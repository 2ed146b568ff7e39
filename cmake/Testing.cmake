# Test plumbing for the three builds.
#   native: Debian's GoogleTest, one ctest entry per test case.
#   win64, win32: GoogleTest built from Debian's source; each test exe runs under Wine through
#           cmake/wine-run inside a Wine desk (a private Xvfb display, prefix and persistent wineserver) that a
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
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-desk loader ${WINE_ARCH}
    OUTPUT_VARIABLE WINE_LOADER OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_loader)
  if(no_loader EQUAL 0)
    set(CAN_RUN_WINDOWS_TESTS ON)
    # Desks copy a freshly booted prefix from here instead of each booting one; the 64-bit and
    # the 32-bit build share them.
    set(WINE_PREFIX_TEMPLATES ${CMAKE_SOURCE_DIR}/build/wine-prefixes CACHE PATH
      "Freshly booted Wine prefixes that the test desks copy")
  else()
    message(STATUS "No Wine loader for ${WINE_ARCH}-bit programs: the Windows tests are not registered")
  endif()
  # Where the kernel runs no 32-bit code, scripts/install-deps hands 32-bit programs to user-mode
  # emulation (qemu-i386). Wine's 32-bit side then needs one to two minutes to start a program and
  # is not reliable: the emulator gives Wine's fault handler no trap number ("Got unexpected trap
  # -1", so a fault becomes an illegal instruction), refuses some of its signal-mask changes
  # ("sigprocmask unblock failed"), now and then leaves a HID search through Wine's device host
  # waiting forever (not when traced, nor on the next run), and crashed itself once in a window
  # test. There the 32-bit run selects the tests labelled `emulation` (ctest -L emulation, as
  # scripts/test does) and leaves the others to the 64-bit build, which runs all of them natively.
  # A test says it belongs there with EMULATION.
else()
  find_package(GTest REQUIRED)
  include(GoogleTest)
endif()

# add_wine_desk(<fixture> <dir> [LOCALE <locale>] [DPI <dpi>] [ARCH 32|64])
# A Wine desk in <dir>, started before the first test that requires <fixture> and stopped after
# the last. LOCALE sets the desk's locale and so the prefix's system default language; DPI the
# system's DPI (its display scale); ARCH (this build's by default) selects the loader that starts
# the programs.
function(add_wine_desk fixture dir)
  cmake_parse_arguments(ARG "" "LOCALE;DPI;ARCH" "" ${ARGN})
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
  if(ARG_DPI)
    list(APPEND options --dpi ${ARG_DPI})
  endif()
  add_test(NAME ${fixture}_desk_start COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-desk start ${dir} ${options})
  add_test(NAME ${fixture}_desk_stop COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-desk stop ${dir})
  # A first boot under user-mode emulation takes minutes; a boot that hangs still fails.
  set_tests_properties(${fixture}_desk_start PROPERTIES FIXTURES_SETUP ${fixture} LABELS wine TIMEOUT 900)
  set_tests_properties(${fixture}_desk_stop PROPERTIES FIXTURES_CLEANUP ${fixture} LABELS wine)
  set_property(GLOBAL PROPERTY WINE_DESK_DIR_${fixture} ${dir})
endfunction()

# wine_desk_dir(<variable> <fixture>): the folder of a desk that add_wine_desk made.
function(wine_desk_dir variable fixture)
  get_property(dir GLOBAL PROPERTY WINE_DESK_DIR_${fixture})
  if(NOT dir)
    message(FATAL_ERROR "No Wine desk '${fixture}': add_wine_desk(${fixture} ...) first")
  endif()
  set(${variable} ${dir} PARENT_SCOPE)
endfunction()

# Options every Windows test takes:
#   SERIAL     it runs alone (ctest's RUN_SERIAL): it moves the cursor, holds the global hotkeys or
#              the foreground, or changes the user's folders. The one way a test says so.
#   EMULATION  it also runs where the 32-bit build's programs are emulated: label `emulation`, and
#              in the 32-bit build 420 s instead of 300 before it is stopped (a start takes one to
#              two minutes there).

# wine_test_properties(<name> <desk fixture> <timeout> <SERIAL> <EMULATION> [<ctest properties...>])
# What add_wine_test and add_wine_host_test set on the test they registered.
function(wine_test_properties name desk timeout serial emulation)
  set(labels wine)
  if(emulation)
    list(APPEND labels emulation)
  endif()
  math(EXPR backstop "${timeout} + 30")
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${desk} LABELS "${labels}" TIMEOUT ${backstop}
    RUN_SERIAL ${serial} ${ARGN})
endfunction()

# The time limit of a test: the one given, else 300 s (420 s for a test of the 32-bit build that
# runs under emulation).
function(wine_test_timeout variable given emulation)
  if(given)
    set(${variable} ${given} PARENT_SCOPE)
  elseif(emulation AND WINE_ARCH EQUAL 32)
    set(${variable} 420 PARENT_SCOPE)
  else()
    set(${variable} 300 PARENT_SCOPE)
  endif()
endfunction()

# add_wine_test(<name> [DESK <fixture>] [TIMEOUT <seconds>] [SERIAL] [EMULATION]
#               COMMAND <target or program> [args...] [PROPERTIES <ctest properties...>])
# Runs a Windows program in a desk (the build's desk "wine" unless named). A program still
# running after its time limit is stopped and named in the output. Tests of a desk that only
# the 64-bit build has are left out of the 32-bit build.
function(add_wine_test name)
  cmake_parse_arguments(ARG "SERIAL;EMULATION" "DESK;TIMEOUT" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_DESK)
    set(ARG_DESK wine)
  endif()
  if(ARG_DESK IN_LIST WINE_DESKS_OF_64BIT_BUILD AND NOT WINE_ARCH EQUAL 64)
    return()  # left to the 64-bit run
  endif()
  wine_desk_dir(dir ${ARG_DESK})
  wine_test_timeout(timeout "${ARG_TIMEOUT}" ${ARG_EMULATION})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run ${dir} --limit ${timeout} ${program} ${ARG_COMMAND})
  wine_test_properties(${name} ${ARG_DESK} ${timeout} ${ARG_SERIAL} ${ARG_EMULATION} ${ARG_PROPERTIES})
endfunction()

# add_wine_host_test(<name> [DESK <fixture>] [TIMEOUT <seconds>] [SERIAL] [EMULATION]
#                    COMMAND <program> [args...])
# Runs a program of this machine (a script that drives the desk's Windows programs from
# outside) with the desk's folder as its first argument.
function(add_wine_host_test name)
  cmake_parse_arguments(ARG "SERIAL;EMULATION" "DESK;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_DESK)
    set(ARG_DESK wine)
  endif()
  wine_desk_dir(dir ${ARG_DESK})
  wine_test_timeout(timeout "${ARG_TIMEOUT}" ${ARG_EMULATION})
  list(POP_FRONT ARG_COMMAND program)
  add_test(NAME ${name} COMMAND ${program} ${dir} ${ARG_COMMAND})
  wine_test_properties(${name} ${ARG_DESK} ${timeout} ${ARG_SERIAL} ${ARG_EMULATION})
endfunction()

if(WIN32)
  # The program scripts/test starts (cmake/wine-probe) to learn whether Wine can start this build's
  # programs on the machine before running its tests.
  add_executable(wine_start_probe ${CMAKE_SOURCE_DIR}/cmake/wine_start_probe.c)
endif()

if(CAN_RUN_WINDOWS_TESTS)
  add_wine_desk(wine ${CMAKE_BINARY_DIR}/wine-desk)
  # A second desk whose system default language is Chinese. Its tests check texts and layout,
  # which do not depend on the build's word size: only the 64-bit build runs them.
  set(WINE_DESKS_OF_64BIT_BUILD wine_zh)
  if(WINE_ARCH EQUAL 64)
    add_wine_desk(wine_zh ${CMAKE_BINARY_DIR}/wine-desk-zh LOCALE zh_CN.UTF-8)
  endif()
endif()

# add_unit_test(<name> SOURCES <files...> LIBRARIES <targets...> [DESK <fixture>] [ARGS <args...>]
#               [SERIAL] [EMULATION [<gtest filter>]] [PROPERTIES <ctest properties...>])
# Builds a GoogleTest executable and registers it where it can run: natively one entry per test
# case, on Windows one entry per exe run in a Wine desk (the build's "wine" unless named).
# SERIAL and EMULATION as for add_wine_test; EMULATION with a filter (gtest's pattern of the cases
# that run under emulation) registers those cases as an entry of their own,
# <name>_emulation_cases, labelled `emulation`, and the rest as <name>.
function(add_unit_test name)
  cmake_parse_arguments(ARG "SERIAL" "DESK" "SOURCES;LIBRARIES;ARGS;PROPERTIES;EMULATION" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} GTest::gtest_main)
  if(NOT WIN32)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 30)
    return()
  endif()
  # Discovery would have to run the exe at build time; one entry per exe keeps the build Wine-free.
  set(options DESK ${ARG_DESK})
  if(ARG_SERIAL)
    list(APPEND options SERIAL)
  endif()
  set(command COMMAND ${name} --gtest_color=no ${ARG_ARGS})
  if(DEFINED ARG_EMULATION)
    add_wine_test(${name}_emulation_cases ${options} EMULATION ${command} --gtest_filter=${ARG_EMULATION}
      PROPERTIES ${ARG_PROPERTIES})
    add_wine_test(${name} ${options} ${command} --gtest_filter=-${ARG_EMULATION} PROPERTIES ${ARG_PROPERTIES})
  elseif("EMULATION" IN_LIST ARG_KEYWORDS_MISSING_VALUES)
    add_wine_test(${name} ${options} EMULATION ${command} PROPERTIES ${ARG_PROPERTIES})
  else()
    add_wine_test(${name} ${options} ${command} PROPERTIES ${ARG_PROPERTIES})
  endif()
endfunction()

# add_export_check(<dll target> <file listing the expected names>)
# Reads the DLL's export table with objdump and compares the names, sorted, with the list.
function(add_export_check target expected)
  if(WIN32 AND MINGW_TRIPLE)  # the cross builds' objdump
    add_test(NAME ${target}_exports
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/check-exports ${MINGW_TRIPLE}-objdump $<TARGET_FILE:${target}> ${expected})
    set_tests_properties(${target}_exports PROPERTIES LABELS emulation)  # objdump runs natively everywhere
  endif()
endfunction()

if(CAN_RUN_WINDOWS_TESTS)
  add_wine_host_test(wine_probe_test EMULATION
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine_probe_test.sh $<TARGET_FILE:wine_start_probe>)
endif()
