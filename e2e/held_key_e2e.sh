#!/usr/bin/env bash
# End to end: F1 held down as a person holds it. X repeats a held key (25 times a second after
# 660 ms on the desk's display) and Wine sends the hotkey for every repeat, although the tool
# registers it without repeats: the tool must take the held key as one press. The strokes struck
# while F1 is held belong to the one run it started, in one journal, and the kept runs stay.
# usage: held_key_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

rm -rf "$journals"; mkdir -p "$journals"
# The history: all but two of the 50 kept runs, each a stroke after a header as long as the tool's.
row=$(printf '1,A,2 ms,1000,21000,10000000,,,,A=left,A,yes,,\r\n')
for i in $(seq 0 47); do
  name=$(printf 'Run 2020-01-%02d %02d-00-00.csv' $((1 + i / 24)) $((i % 24)))
  { head -c 1500 /dev/zero | tr '\0' '#'; printf '\r\n%s' "$row"; } >"$journals/$name"
done

start_tool "$exe"
trap 'xdotool keyup F1 2>/dev/null; stop_all $pid' EXIT

press_f1
check "F1 pins the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
ahead "$inject" 1:0 3:3000 >/dev/null; sleep 0.3  # the run before has a stroke of its own

# F1 held for about two seconds, six strokes struck meanwhile.
xdotool keydown F1
sleep 0.2
for _ in $(seq 6); do ahead "$inject" 1:0 3:2000 >/dev/null; sleep 0.3; done
xdotool keyup F1
sleep 0.3
xdotool key F2
sleep 0.5

copy_table
echo "table from the clipboard:"; echo "$table" | sed 's/^/    /'
check "the held key's run has every stroke struck while it was held" "$(echo "$table" | grep -c .)" 6

xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
made=$(find "$journals" -name 'Run *.csv' ! -name 'Run 2020-*' | wc -l)
check "one journal for the run before and one for the held key's" "$made" 2
rows=$(find "$journals" -name 'Run *.csv' ! -name 'Run 2020-*' -exec grep -c '^[0-9]' {} \; | sort -n | tr '\n' ' ')
check "their rows" "$rows" "1 6 "
check "the kept runs stay" "$(find "$journals" -name 'Run 2020-*.csv' | wc -l)" 48

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
