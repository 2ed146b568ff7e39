#!/usr/bin/env bash
# End to end: stamps that nothing the window does can move, and clicks that land on the tool only.
# During a run another program's topmost window is put over the pinned cursor, and another
# process holds the tool's window thread suspended for 600 ms (as a slow save, a message box or a
# long paint would hold it) while XTest strokes with a 3.27 ms gap are struck before, during and
# after. Every stroke must have its row, its margin within the input path's noise and none
# collapsed towards 0 (stamps taken late, in a burst), and the covering window no click.
# usage: stamping_e2e.sh DESK_DIR EXE INJECTOR INTERFERENCE_EXE
set -uo pipefail
desk=$1 exe=$2 inject=$3 interference=$4
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"
work=$(mktemp -d)
start_tool "$exe"
trap 'stop_all $pid; rm -rf "$work"' EXIT

press_f1
pinX=$((X + 100)) pinY=$((Y + 300))
"$WINE" "$interference" cover "$pinX" "$pinY" 20 >"$work/cover" 2>/dev/null &
cover=$!
wait_for_line "$work/cover" ready || echo "FAIL the covering window never appeared"
sleep 0.8  # the tool notices the cover within a quarter of a second

strike() {  # strike N: N strokes, left first by 3.27 ms, each injector's output kept
  for _ in $(seq "$1"); do
    n=$((n + 1))
    ahead "$inject" 1:0 3:3270 >"$work/stroke$n"
    sleep 0.06
  done
}
n=0
strike 4
"$WINE" "$interference" freeze TMainForm 600 >"$work/freeze" 2>/dev/null &
freezer=$!
wait_for_line "$work/freeze" frozen || echo "FAIL the window thread was never frozen"
strike 6
wait_for_line "$work/freeze" thawed
strike 6
wait "$freezer"
xdotool key F2
sleep 0.3
copy_table
echo "table from the clipboard:"; echo "$table" | sed 's/^/    /'
check "every stroke has its row" "$(echo "$table" | grep -c .)" "$n"
check "every stroke collided, left first" "$(echo "$table" | cut -f2 | sort -u)" "A"

# Margin shown against gap injected. The input path adds a few tenths of a millisecond, and with
# both cores busy a steady bias too (shown 0.5-0.8 ms under the gap, measured) and several
# milliseconds now and then: the median error within 1 ms, at least 12 of 16 within 1 ms of that
# median, and at most one under 1 ms, a lone outlier of the input path. Stamps taken when the
# frozen thread woke read 0.0 to 0.1 ms, stroke after stroke, far from the others.
: >"$work/errors"
for i in $(seq "$n"); do
  shown=$(echo "$table" | sed -n "${i}p" | cut -f3 | cut -d' ' -f1)
  echo "$shown $(injected_gap "$work/stroke$i")" >>"$work/errors"
done
echo "shown injected (ms):"; sed 's/^/    /' "$work/errors"
median=$(awk '{ print $1 - $2 }' "$work/errors" | sort -g | awk '{ e[NR] = $1 } END { print (e[int((NR + 1) / 2)] + e[int(NR / 2) + 1]) / 2 }')
echo "median error: $median ms"
check "the median margin within 1 ms of the gap" "$(awk -v m="$median" 'BEGIN { print (m >= -1 && m <= 1) ? "yes" : m }')" yes
check "margins within 1 ms of the median error (of $n, at least 12)" \
  "$(awk -v m="$median" '{ d = $1 - $2 - m; if (d < 0) d = -d; if (d <= 1.0) k++ } END { print (k >= 12) ? "yes" : k + 0 }' "$work/errors")" yes
check "no margins collapsed under 1 ms (one outlier at most)" \
  "$(awk '$1 == "" || $1 < 1.0 { k++ } END { print (k <= 1) ? "yes" : k }' "$work/errors")" yes

wait "$cover"
check "the covering window received no click" "$(grep -v ready "$work/cover" | tr -d '\r')" 0

xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
check "ESC ends the process" "$(kill -0 $pid 2>/dev/null && echo running || echo ended)" ended
echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
