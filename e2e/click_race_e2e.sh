#!/usr/bin/env bash
# End to end: the real exe under Wine on the desk's virtual display, driven from outside like
# a user: F1 as a global hotkey while another program has the focus, strokes as XTest button
# presses with known gaps, the table read back through Ctrl+C and the X clipboard, F2 releasing
# the cursor, ESC ending the process.
# usage: click_race_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
# ctest starts tests with standard input closed: the next file opened would become descriptor 0
# (Wine's and xclip's alike), and the copied table would not reach the clipboard.
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

start_tool "$exe"
trap 'stop_all $pid' EXIT

# Another program takes the focus; the hotkey still reaches the tool.
"$WINE" notepad &
notepad=$!
sleep 2
press_f1
check "F1 pins the cursor at the client origin + (100, 300)" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
xdotool mousemove 5 5; sleep 0.2
eval "$(xdotool getmouselocation --shell | sed 's/^/MOUSE_/')"
check "the pinned cursor does not move" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"

# Strokes: left first by 3.27 ms, right first by 10 ms, then a lone press that fails 50 ms later.
ahead "$inject" 1:0 3:3270 >"$desk/e2e-stroke1.txt"; sleep 0.15
ahead "$inject" 3:0 1:10000 >"$desk/e2e-stroke2.txt"; sleep 0.15
ahead "$inject" 1:0 >/dev/null; sleep 0.3
# Nine more strokes scroll the table.
for _ in $(seq 9); do ahead "$inject" 1:0 3:2000 >/dev/null; sleep 0.12; done
# A switch that bounces: left down, up 2 ms later, down again 3 ms after that, and no right press.
ahead "$inject" 1:0 -1:2000 1:3000 >/dev/null; sleep 0.3
xdotool key F2
sleep 0.3
xdotool mousemove 5 5; sleep 0.2
eval "$(xdotool getmouselocation --shell | sed 's/^/MOUSE_/')"
check "F2 releases the cursor" "$MOUSE_X,$MOUSE_Y" "5,5"

kill "$notepad" 2>/dev/null
copy_table
echo "table from the clipboard:"; echo "$table" | sed 's/^/    /'
check "rows" "$(echo "$table" | grep -c .)" 13
check "row 1: left first" "$(echo "$table" | sed -n 1p | cut -f1,2)" "$(printf '1\tA')"
check "row 2: right first" "$(echo "$table" | sed -n 2p | cut -f1,2)" "$(printf '2\tB')"
check "row 3: the lone press failed" "$(echo "$table" | sed -n 3p | cut -f1-3)" "$(printf '3\tFailed\t')"
# Raw input names the device of every XTest click (Wine's one virtual mouse) and follows the hook
# in order; with one device nothing is flagged, and XTest clicks are not injected ones.
check "row 1: both presses from Wine's mouse, no flag" "$(echo "$table" | sed -n 1p | cut -f4-6)" "$(printf '845E:0001\t845E:0001\t')"
check "row 3: the lone left press's device only" "$(echo "$table" | sed -n 3p | cut -f4-6)" "$(printf '845E:0001\t\t')"
check "no clean stroke is flagged (XTest clicks are not injected ones)" "$(echo "$table" | sed -n 1,12p | cut -f6 | grep -c .)" 0
check "the bounce's row is flagged as chatter" "$(echo "$table" | sed -n 13p | cut -f2,6)" "$(printf 'Failed\tswitch chatter')"
# The X server and Wine add their own delay to each press (typically a few tenths of a
# millisecond, several milliseconds when the machine is busy): the margin shown must be the
# injected gap within that, truncated to a tenth.
within() {  # within "what" shown injector_output tolerance_ms
  local injected ok
  injected=$(injected_gap "$3")
  ok=$(awk -v s="$2" -v i="$injected" -v t="$4" 'BEGIN { d = s - i; if (d < 0) d = -d; print (d <= t) ? "yes" : "no" }')
  check "$1 shows $2 ms for an injected $injected ms (within $4 ms)" "$ok" yes
}
within "row 1" "$(echo "$table" | sed -n 1p | cut -f3 | cut -d' ' -f1)" "$desk/e2e-stroke1.txt" 3
within "row 2" "$(echo "$table" | sed -n 2p | cut -f3 | cut -d' ' -f1)" "$desk/e2e-stroke2.txt" 3

# Ctrl+S: the session as a file in the documents folder, its margins those of the table, each
# recomputable from the stamps and the frequency beside it.
find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' -delete 2>/dev/null
xdotool key ctrl+s
sleep 1
saved=$(find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | head -1)
check "Ctrl+S saves one file in the documents folder" "$([ -n "$saved" ] && echo yes || echo no)" yes
if [ -n "$saved" ]; then
  strokes=$(sed '1s/^\xEF\xBB\xBF//' "$saved" | tr -d '\r' | awk -F, 'NR > 1 && $1 ~ /^[0-9]+$/')
  check "the file has a row for every stroke" "$(echo "$strokes" | grep -c .)" 13
  check "the file says why the bounce is not counted" "$(echo "$strokes" | sed -n 13p | cut -d, -f12)" chatter
  check "the file's margins are the table's" "$(echo "$strokes" | cut -d, -f3)" "$(echo "$table" | cut -f3)"
  # Each margin again from the stamps, to a tenth (truncated): agreeing within one tenth, as the
  # table's extended-precision rule and awk's doubles may part at a boundary.
  off=$(echo "$strokes" | awk -F, '$3 != "" { ms = ($5 - $4) * 1000 / $6; if (ms < 0) ms = -ms; t = int(ms * 10) / 10; split($3, s, " "); d = s[1] - t; if (d < 0) d = -d; if (d > 0.11) n++ } END { print n + 0 }')
  check "every shown margin follows from the saved stamps" "$off" 0
  check "the summary's session row counts the 11 collided strokes" "$(tr -d '\r' < "$saved" | awk -F, '$1 == "session" { print $2 }')" 11
fi

xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
check "ESC ends the process" "$(kill -0 $pid 2>/dev/null && echo running || echo ended)" ended

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
