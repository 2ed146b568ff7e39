#!/usr/bin/env bash
# End to end: one instance per session. A second start of the real exe brings the first one's
# window forward (restored when minimised) and ends at once with status 0, writing no library file,
# leaving the first one's hotkeys alone and opening no window of its own; once the first has ended a start
# opens the window again; of two starts at the same moment exactly one keeps running. The window
# is looked at from another Windows process (window_probe), as the X side cannot tell minimised or
# foreground without a window manager.
# usage: single_instance_e2e.sh DESK_DIR EXE WINDOW_PROBE
set -uo pipefail
desk=$1 exe=$2 probe=$3
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

# probe_state: the tool's windows as Windows sees them, into $probed ("windows=N visible=V ...").
probe_state() { probed=$("$WINE" "$probe" state TMainForm 2>/dev/null | tr -d '\r'); }
field() { sed -n "s/.*\b$1=\([0-9]*\).*/\1/p" <<<"$probed"; }
# start_again: one more start of the exe, waited for; sets again_status and again_ms.
start_again() {
  local t0
  t0=$(date +%s%N)
  timeout --kill-after=5 20 "$WINE" "$exe"
  again_status=$?
  again_ms=$((($(date +%s%N) - t0) / 1000000))
}
library_file() { find "$WINEPREFIX"/drive_c/users -name resource.dll 2>/dev/null | head -1; }
# A second start must end well before the first window would have been given up on (3 s).
prompt_ms=2500

start_tool "$exe"
pids="$pid"
trap 'stop_all $pids' EXIT
library=$(library_file)
check "the first start wrote its library file" "$([ -n "$library" ] && echo yes || echo no)" yes

# Another program in front: a second start brings the tool's window in front of it.
"$WINE" notepad &
notepad=$!
sleep 2
probe_state
check "another program has the foreground before the second start" "$(field foreground)" 0
start_again
echo "     second start behind another program: status $again_status after $again_ms ms"
check "the second start ends with status 0" "$again_status" 0
check "the second start ends promptly (under $prompt_ms ms)" "$([ "$again_ms" -lt "$prompt_ms" ] && echo yes || echo no)" yes
sleep 0.5
probe_state
check "one window of the tool" "$(field windows)" 1
check "the first window is now in front" "$(field foreground)" 1
kill "$notepad" 2>/dev/null
wait "$notepad" 2>/dev/null

# Minimised: a second start restores it.
"$WINE" "$probe" minimise TMainForm >/dev/null 2>&1
sleep 0.5
probe_state
check "the first window is minimised before the second start" "$(field iconic)" 1
# The library file put aside from Linux, past the first instance's hold on it: a start that went
# on would write a new one (a file already there it would only reuse).
mv "$library" "$library.aside"
start_again
written=$([ -e "$library" ] && echo written || echo none)
mv -f "$library.aside" "$library"
echo "     second start with the first minimised: status $again_status after $again_ms ms"
check "the second start ends with status 0" "$again_status" 0
check "the second start ends promptly (under $prompt_ms ms)" "$([ "$again_ms" -lt "$prompt_ms" ] && echo yes || echo no)" yes
sleep 0.5
probe_state
echo "     after it: $probed"
check "one window of the tool" "$(field windows)" 1
check "the first window is restored" "$(field iconic),$(field visible)" 0,1
check "the first window is in front" "$(field foreground)" 1
check "the second start wrote no library file" "$written" none

# The first instance still holds its hotkeys: F1 pins the cursor, F2 lets it go.
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
press_f1
check "F1 still reaches the first instance (cursor pinned)" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
xdotool key F2
sleep 0.3

xdotool key Escape  # the mice go back to their normal mode first: up to a few seconds when busy
for _ in $(seq 150); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
check "ESC ends the first instance" "$(kill -0 "$pid" 2>/dev/null && echo running || echo ended)" ended

# Two starts at the same moment, the first instance gone: one runs, the other hands over and ends.
t0=$(date +%s%N)
"$WINE" "$exe" &
a=$!
"$WINE" "$exe" &
b=$!
pids="$pids $a $b"
ended="" survivor=""
for _ in $(seq 300); do
  if ! kill -0 "$a" 2>/dev/null; then ended=$a survivor=$b; break; fi
  if ! kill -0 "$b" 2>/dev/null; then ended=$b survivor=$a; break; fi
  sleep 0.05
done
ended_ms=$((($(date +%s%N) - t0) / 1000000))
if [ -n "$ended" ]; then
  wait "$ended"
  ended_status=$?
  echo "     of two starts at once, one ended after $ended_ms ms with status $ended_status"
  check "of two starts at once, the one that ended ended with status 0" "$ended_status" 0
else
  check "of two starts at once, one ends within 15 s" "none ended" "one ended"
fi
window=""
for _ in $(seq 300); do window=$(xdotool search --name '^Sarnevo$' 2>/dev/null | head -1); [ -n "$window" ] && break; sleep 0.1; done
sleep 2
probe_state
check "of two starts at once, one window of the tool" "$(field windows)" 1
check "of two starts at once, the other keeps running" "$([ -n "$survivor" ] && kill -0 "$survivor" 2>/dev/null && echo running || echo ended)" running

xdotool key Escape
for _ in $(seq 150); do [ -n "$survivor" ] && kill -0 "$survivor" 2>/dev/null || break; sleep 0.1; done
check "ESC ends it" "$([ -n "$survivor" ] && kill -0 "$survivor" 2>/dev/null && echo running || echo ended)" ended

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
