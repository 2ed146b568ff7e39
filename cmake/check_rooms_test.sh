#!/usr/bin/env bash
# The room check on trees planted with each fault it must catch, and on the same trees mended.
set -euo pipefail
check=$(dirname "$0")/check-rooms
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
plant() {  # FILE LINE: a tree of a few rooms, one file of it given LINE
  rm -rf "${tree:?}"/*
  mkdir -p "$tree"/{base,click_race,capture,capture_win32,evdev,shell,terminal}
  echo '#include "base/text.h"' >"$tree/click_race/race.h"
  echo '#include "capture/core.h"' >"$tree/evdev/reader.h"
  echo '#include "capture_win32/thread.h"' >"$tree/shell/form.cpp"
  if [ -n "$1" ]; then mkdir -p "$tree/$(dirname "$1")"; echo "$2" >>"$tree/$1"; fi
}
expect() {  # WANT(pass|fail) WHAT FILE LINE
  plant "$3" "$4"
  if "$check" "$tree" >"$tree.out" 2>&1; then got=pass; else got=fail; fi
  if [ "$got" != "$1" ]; then echo "FAIL: $2: the check said $got: $(cat "$tree.out")"; failures=$((failures + 1)); fi
  rm -f "$tree.out"
}
expect pass "a tree that keeps the rule" "" ""
expect fail "an include that runs up" capture/core.h '#include "shell/form.h"'
expect fail "the Windows front end reading evdev" shell/form.cpp '#include "evdev/reader.h"'
expect fail "the terminal including Windows capture" terminal/main.cpp '#include "capture_win32/thread.h"'
expect fail "a developer tool that mixes both platforms in one file" tools/bench.cpp $'#include "shell/form.h"\n#include "evdev/reader.h"'
expect fail "a folder of sources outside the table" gadgets/gadget.cpp '#include "base/text.h"'
expect pass "a tool of one platform" tools/bench.cpp '#include "evdev/reader.h"'
[ $failures -eq 0 ] && echo "the room check caught every planted fault"
exit $((failures > 0))
