#!/usr/bin/env bash
# End to end: the self-check of the real exe under Wine. F4 makes the tool strike 40 pairs itself
# (F4 again and F1 meanwhile change nothing), Ctrl+S saves its row, and its median |shown - struck|
# must come within 1 ms of what the bare input path gives for pairs at the same gaps: XTest
# presses into a program that does nothing but stamp them in a hook.
# usage: self_check_e2e.sh DESK_DIR EXE INJECTOR BARE_HOOK
set -uo pipefail
desk=$1 exe=$2 inject=$3 bare=$4
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

work=$(mktemp -d)
find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' -delete 2>/dev/null
start_tool "$exe"
# A failed check must not leave the tool running: it would hold the test's output.
trap 'xdotool key Escape 2>/dev/null; sleep 0.5; stop_all $pid; rm -rf "$work"' EXIT

xdotool key F4
sleep 0.5
xdotool key F4  # a second self-check does not start over the first
xdotool key F1  # nor does a run
# Ctrl+S saves nothing while the tool strikes (there is nothing yet), then the self-check's row.
saved=
for _ in $(seq 60); do
  sleep 0.5
  # With no window manager the X keyboard focus can stay elsewhere once the strike pad is gone.
  [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] || xdotool windowfocus "$window" 2>/dev/null
  xdotool key ctrl+s
  sleep 0.2
  saved=$(find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | head -1)
  [ -n "$saved" ] && break
done
check "F4 then Ctrl+S saves a file" "$([ -n "$saved" ] && echo yes || echo no)" yes
row=$([ -n "$saved" ] && tr -d '\r' <"$saved" | awk -F, '$1 == "self-check" && $2 ~ /^[0-9]+$/')
echo "self-check row: $row"
check "40 pairs struck, once" "$(echo "$row" | cut -d, -f2)" 40
check "nearly every pair came back as its stroke" "$(echo "$row" | awk -F, '{ print ($3 >= 36) ? "yes" : "no" }')" yes
check "no stroke of the session: F1 started no run" "$([ -n "$saved" ] && tr -d '\r' <"$saved" | awk -F, '$1 ~ /^[0-9]+$/' | grep -c .)" 0
median=$(echo "$row" | cut -d, -f4)

xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done

# The bare input path at the self-check's gaps, in both orders.
"$WINE" "$bare" 20 >"$work/bare" 2>/dev/null &
barepid=$!
for _ in $(seq 100); do grep -q ready "$work/bare" 2>/dev/null && break; sleep 0.1; done
sleep 0.5
for order in "1 3" "3 1"; do
  for gap in 300 1000 3000 10000 20000; do
    for _ in 1 2; do
      # shellcheck disable=SC2086
      set -- $order
      ahead "$inject" "$1:0" "$2:$gap" | awk 'NR == 1 { a = $2 } NR == 2 { printf "%.4f\n", ($2 - a) / 1e6 }' >>"$work/injected"
      sleep 0.12
    done
  done
done
wait $barepid || true
bare_median=$(paste -d' ' "$work/injected" <(grep -v ready "$work/bare" | tr -d '\r') |
  awk '{ e = $2 - $1; print (e < 0 ? -e : e) }' | sort -g | awk '{ v[NR] = $1 } END { if (NR == 0) print ""; else if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median |error|: self-check $median ms, bare input path $bare_median ms"
check "the bare input path measured 20 pairs" "$(grep -vc ready "$work/bare")" 20
# A bound on how much worse than the bare path, never on being better: a loaded machine spreads the
# bare path's own injections, and a self-check that then does better is no fault of the tool.
check "the self-check's median |error| is at most 1 ms worse than the bare input path's" \
  "$(awk -v s="$median" -v b="$bare_median" 'BEGIN { print (s != "" && b != "" && s - b <= 1) ? "yes" : "no" }')" yes

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
