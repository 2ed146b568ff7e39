#!/usr/bin/env bash
# End to end: a mouse's report rate is measured from its raw input, motion included. X moves the
# pointer through XTest at a fixed rate, before any run (the window reads the raw input) and
# during one (the stamping thread does); the saved session names the rate within 5 %, and once the
# mouse reports faster it is shown as changed, with the newer figure.
# usage: report_rate_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

trap 'stop_all ${pid:-}' EXIT
find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' -delete 2>/dev/null

# save: Ctrl+S with the tool's window focused; prints the newest saved file, waited for.
save() {
  local before saved
  before=$(find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | wc -l)
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$1" ] && break
    xdotool windowfocus "$1" 2>/dev/null
    sleep 0.1
  done
  xdotool key ctrl+s
  for _ in $(seq 40); do
    sleep 0.25
    [ "$(find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | wc -l)" -gt "$before" ] && break
  done
  find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' -printf '%T@ %p\n' 2>/dev/null | sort -n | tail -1 | cut -d' ' -f2-
}
# rate_line FILE: the file's report rate line of the mouse that moved.
rate_line() { tr -d '\r' <"$1" | grep -m1 '^"\?# report rate of mouse'; }
# within FIGURE_LINE HZ: whether the line's figure is within 5 % of HZ.
within() {
  awk -v hz="$2" '{ if (match($0, /: [0-9.]+ Hz/)) { f = substr($0, RSTART + 2, RLENGTH - 5) + 0;
    print (f > hz * 0.95 && f < hz * 1.05) ? "yes" : "no (" f " Hz)" } else print "no figure" }' <<<"$1"
}

# expect_rate WHEN HZ CHANGED: Ctrl+S saves a file whose rate line names HZ within 5 %, marked as
# changed when CHANGED is 1.
expect_rate() {
  local line
  line=$(rate_line "$(save "$window")")
  echo "$1: $line"
  check "$1: the file names the rate within 5 %" "$(within "$line" "$2")" yes
  check "$1: the rate is marked as changed or not" "$(grep -c changed <<<"$line")" "$3"
}

start_tool "$exe"
# Before any run: 500 moves a second for three seconds.
ahead "$inject" motion 500 3 >/dev/null
sleep 0.6  # the window takes what the stamping thread counted every quarter of a second
press_f1
ahead "$inject" 1:0 3:2000 >/dev/null
sleep 0.3
xdotool key F2
sleep 0.3
expect_rate "moved before a run" 500 0

# During a run, faster: the newer figure, marked as changed.
press_f1
ahead "$inject" motion 1000 3 >/dev/null
ahead "$inject" 1:0 3:2000 >/dev/null
sleep 0.6
expect_rate "moved during a run" 1000 1

xdotool key Escape
wait "$pid" 2>/dev/null
echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
