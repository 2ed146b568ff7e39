#!/usr/bin/env bash
# End to end: Unix symbolic links in the documents folder, where the tool deletes files of its
# own. Wine 8 neither reports such a link as a reparse point nor opens the link itself: a link
# named like the oldest kept run, and one at the device library's name, must never make the tool
# delete what they point at.
# usage: links_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

outside="$desk/outside"
rm -rf "$journals" "$outside"; mkdir -p "$journals" "$outside"
# A full folder of kept runs, each a stroke after a header as long as the tool's; the oldest name
# is a link to a file of the user's elsewhere, long enough to pass for a run with strokes.
row=$(printf '1,A,2 ms,1000,21000,10000000,,,,A=left,A,yes,,\r\n')
for i in $(seq 1 49); do
  name=$(printf 'Run 2020-01-%02d %02d-00-00.csv' $((1 + i / 24)) $((i % 24)))
  { head -c 1500 /dev/zero | tr '\0' '#'; printf '\r\n%s\r\n' "$row"; } >"$journals/$name"
done
head -c 3000 /dev/zero | tr '\0' 'u' >"$outside/users-file.txt"
ln -s "$outside/users-file.txt" "$journals/Run 2020-01-01 00-00-00.csv"
printf 'the user'"'"'s library' >"$outside/library.bin"
rm -f "$documents/resource.dll"; ln -s "$outside/library.bin" "$documents/resource.dll"

start_tool "$exe"
trap 'stop_all $pid' EXIT
press_f1
ahead "$inject" 1:0 3:3000 >/dev/null; sleep 0.3  # the run's file is made: the oldest kept run must go
xdotool key F2; sleep 0.3
xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done

check "the file the old run's name points at is kept" "$(wc -c <"$outside/users-file.txt" 2>/dev/null)" 3000
check "the link named like the old run is left" "$([ -L "$journals/Run 2020-01-01 00-00-00.csv" ] && echo yes || echo no)" yes
check "the file the library's name points at is kept" "$(cat "$outside/library.bin" 2>/dev/null)" "the user's library"
check "the link at the library's name is left" "$([ -L "$documents/resource.dll" ] && echo yes || echo no)" yes
rm -f "$documents/resource.dll"

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
