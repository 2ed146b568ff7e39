#!/usr/bin/env bash
# End to end: F1 pressed while another program has the keyboard (a person typing notes beside the
# race), strokes, F2: the keyboard is back with that program, as Windows sees it, and what the
# person types next lands in the notes.
# usage: keyboard_back_e2e.sh DESK_DIR EXE INJECTOR WINDOW_PROBE
set -uo pipefail
desk=$1 exe=$2 inject=$3 probe=$4
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

# foreground CLASS: 1 when the first window of that class is the foreground window, else 0.
foreground() { "$WINE" "$probe" state "$1" 2>/dev/null | tr -d '\r' | sed -n 's/.*foreground=\([0-9]\).*/\1/p'; }
notes_text() { "$WINE" "$probe" text Notepad 2>/dev/null | tr -d '\r'; }

start_tool "$exe"
"$WINE" notepad &
notepad=$!
trap 'stop_all $pid $notepad' EXIT
notes=""
for _ in $(seq 100); do notes=$(xdotool search --onlyvisible --class '^notepad\.exe$' 2>/dev/null | head -1); [ -n "$notes" ] && break; sleep 0.1; done
for _ in $(seq 30); do [ "$(foreground Notepad)" = 1 ] && break; sleep 0.2; done
check "the other program has the foreground before F1" "$(foreground Notepad)" 1
xdotool type --delay 50 before
sleep 0.5
check "typing goes to the notes before F1" "$(notes_text)" before

xdotool mousemove 300 200
eval "$(xdotool getmouselocation --shell | sed 's/^/BEFORE_/')"
press_f1
check "F1 from the other program pins the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
for _ in 1 2; do ahead "$inject" 1:0 3:2000 >/dev/null; sleep 0.15; done
check "during the run the other program has lost the foreground" "$(foreground Notepad)" 0

xdotool key F2
for _ in $(seq 20); do [ "$(foreground Notepad)" = 1 ] && break; sleep 0.2; done
check "after F2 the other program has the foreground again" "$(foreground Notepad)" 1
eval "$(xdotool getmouselocation --shell | sed 's/^/AFTER_/')"
check "and the cursor is back where it was before F1" "$AFTER_X,$AFTER_Y" "$BEFORE_X,$BEFORE_Y"
xdotool type --delay 50 ' after'
sleep 0.5
check "what is typed after F2 lands in the notes" "$(notes_text)" "before after"

# A second run started from the tool itself gives the keyboard to no one else at F2.
xdotool mousemove $((X + 400)) $((Y + 200)) click 1
sleep 0.5
press_f1
xdotool key F2
sleep 1
check "a run started in the tool leaves the tool in front at F2" "$(foreground TMainForm)" 1

xdotool key Escape
echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
