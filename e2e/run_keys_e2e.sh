#!/usr/bin/env bash
# End to end: the shortcuts reach the tool during a run, wherever X has put the keyboard focus: on
# the strike pad under the pin, or on the tool's window (a person's click elsewhere, a window
# manager, `xdotool windowfocus`). Ctrl+C copies the rows struck so far, F3 marks the swap, Ctrl+S
# saves the session with the swapped stroke, all without F2.
# usage: run_keys_e2e.sh DESK_DIR EXE INJECTOR English|Chinese
set -uo pipefail
desk=$1 exe=$2 inject=$3 language=$4
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
title=Sarnevo
if [ "$language" = English ]; then export LANG=en_US.UTF-8; else title=测试鼠标击发速度; fi
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

trap 'stop_all ${pid:-}' EXIT

# pad_window: the X window of the strike pad (the tool's 9 × 9 window), if shown.
pad_window() {
  local w
  for w in $(xdotool search --onlyvisible --class '^clickrace\.exe$' 2>/dev/null); do
    [ "$(xdotool getwindowgeometry "$w" 2>/dev/null | sed -n 's/.*Geometry: //p')" = 9x9 ] && { echo "$w"; return; }
  done
}
# clipboard_rows: the stroke rows on the X clipboard, waited for (at most 3 s).
clipboard_rows() {
  local text
  for _ in $(seq 12); do
    sleep 0.25
    text=$(timeout 5 xclip -selection clipboard -o </dev/null 2>/dev/null | tr -d '\r')
    [ -n "$text" ] && break
  done
  echo "$text" | grep -c '^[0-9]'
}
saved_file() { find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | head -1; }

for focus in pad window; do
  start_tool "$exe" "$title"
  find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' -delete 2>/dev/null
  press_f1
  check "focus on the $focus: F1 pinned the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
  for _ in 1 2; do ahead "$inject" 1:0 3:2000 >/dev/null; sleep 0.15; done
  target=$window
  [ "$focus" = pad ] && target=$(pad_window)
  xdotool windowfocus "$target" 2>/dev/null
  sleep 0.3
  check "focus on the $focus: X gave it the keyboard" "$(xdotool getwindowfocus 2>/dev/null)" "$target"

  printf '' | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
  xdotool key ctrl+c
  check "focus on the $focus: Ctrl+C during the run copies its two rows" "$(clipboard_rows)" 2

  xdotool key F3
  sleep 0.2
  ahead "$inject" 1:0 3:2000 >/dev/null
  sleep 0.3
  xdotool key ctrl+s
  saved=
  for _ in $(seq 20); do sleep 0.25; saved=$(saved_file); [ -n "$saved" ] && break; done
  check "focus on the $focus: Ctrl+S during the run saves the session" "$([ -n "$saved" ] && echo yes || echo no)" yes
  rows=$([ -n "$saved" ] && sed '1s/^\xEF\xBB\xBF//' "$saved" | tr -d '\r' | awk -F, 'NR > 1 && $1 ~ /^[0-9]+$/')
  check "focus on the $focus: the file has the three strokes" "$(echo "$rows" | grep -c .)" 3
  check "focus on the $focus: F3 swapped the hands for the third" "$(echo "$rows" | sed -n 3p | grep -c 'A=right')" 1

  xdotool key Escape
  wait "$pid" 2>/dev/null
done

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
