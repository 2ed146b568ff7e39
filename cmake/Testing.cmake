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
  # emulation (qemu-i386, see docs/wine.md). There every 32-bit test runs except those labelled
  # `timing` (ctest -LE timing, as scripts/test does): their checks hold the tool to real time
  # (stamps against gaps struck, a prompt exit), and emulated they would measure the emulator. The 64-bit build runs
  # them natively.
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
#   TIMING     its checks hold the tool to real time (stamps against gaps struck, how fast a way out
#              ends it): label `timing`, left out where the 32-bit build's programs are emulated.

# wine_test_properties(<name> <desk fixture> <timeout> <SERIAL> <TIMING> [<ctest properties...>])
# What add_wine_test and add_wine_host_test set on the test they registered.
function(wine_test_properties name desk timeout serial timing)
  set(labels wine)
  if(timing)
    list(APPEND labels timing)
  endif()
  math(EXPR backstop "${timeout} + 30")
  set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED ${desk} LABELS "${labels}" TIMEOUT ${backstop}
    RUN_SERIAL ${serial} ${ARGN})
endfunction()

# add_wine_test(<name> [DESK <fixture>] [TIMEOUT <seconds>] [SERIAL] [TIMING]
#               COMMAND <target or program> [args...] [PROPERTIES <ctest properties...>])
# Runs a Windows program in a desk (the build's desk "wine" unless named). A program still
# running after its time limit (300 s unless given) is stopped and named in the output. Tests of a desk that only
# the 64-bit build has are left out of the 32-bit build.
function(add_wine_test name)
  cmake_parse_arguments(ARG "SERIAL;TIMING" "DESK;TIMEOUT" "COMMAND;PROPERTIES" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_DESK)
    set(ARG_DESK wine)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  if(ARG_DESK IN_LIST WINE_DESKS_OF_64BIT_BUILD AND NOT WINE_ARCH EQUAL 64)
    return()  # left to the 64-bit run
  endif()
  wine_desk_dir(dir ${ARG_DESK})
  list(POP_FRONT ARG_COMMAND program)
  if(TARGET ${program})
    set(program $<TARGET_FILE:${program}>)
  endif()
  add_test(NAME ${name} COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run ${dir} --limit ${ARG_TIMEOUT} ${program} ${ARG_COMMAND})
  wine_test_properties(${name} ${ARG_DESK} ${ARG_TIMEOUT} ${ARG_SERIAL} ${ARG_TIMING} ${ARG_PROPERTIES})
endfunction()

# add_wine_host_test(<name> [DESK <fixture>] [TIMEOUT <seconds>] [SERIAL] [TIMING]
#                    COMMAND <program> [args...])
# Runs a program of this machine (a script that drives the desk's Windows programs from
# outside) with the desk's folder as its first argument.
function(add_wine_host_test name)
  cmake_parse_arguments(ARG "SERIAL;TIMING" "DESK;TIMEOUT" "COMMAND" ${ARGN})
  if(NOT CAN_RUN_WINDOWS_TESTS)
    return()
  endif()
  if(NOT ARG_DESK)
    set(ARG_DESK wine)
  endif()
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 300)
  endif()
  wine_desk_dir(dir ${ARG_DESK})
  list(POP_FRONT ARG_COMMAND program)
  add_test(NAME ${name} COMMAND ${program} ${dir} ${ARG_COMMAND})
  wine_test_properties(${name} ${ARG_DESK} ${ARG_TIMEOUT} ${ARG_SERIAL} ${ARG_TIMING})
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
#               [SERIAL] [PROPERTIES <ctest properties...>])
# Builds a GoogleTest executable and registers it where it can run: natively one entry per test
# case, on Windows one entry per exe run in a Wine desk (the build's "wine" unless named).
# SERIAL as for add_wine_test.
function(add_unit_test name)
  cmake_parse_arguments(ARG "SERIAL" "DESK" "SOURCES;LIBRARIES;ARGS;PROPERTIES" ${ARGN})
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
  add_wine_test(${name} ${options} ${command} PROPERTIES ${ARG_PROPERTIES})
endfunction()

# add_export_check(<dll target> <file listing the expected names>)
# Reads the DLL's export table with objdump and compares the names, sorted, with the list.
function(add_export_check target expected)
  if(WIN32 AND MINGW_TRIPLE)  # the cross builds' objdump
    add_test(NAME ${target}_exports
      COMMAND ${CMAKE_SOURCE_DIR}/cmake/check-exports ${MINGW_TRIPLE}-objdump $<TARGET_FILE:${target}> ${expected})
  endif()
endfunction()

if(CAN_RUN_WINDOWS_TESTS)
  add_wine_host_test(wine_probe_test
    COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine_probe_test.sh $<TARGET_FILE:wine_start_probe>)
endif()
