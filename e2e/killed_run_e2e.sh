#!/usr/bin/env bash
# End to end: a run killed mid-way (kill -9: no end, no page) gets its page at the next start,
# from the strokes its journal kept.
# usage: killed_run_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

rm -rf "$journals"

start_tool "$exe"
trap 'stop_all $pid' EXIT
press_f1
for _ in $(seq 3); do ahead "$inject" 1:0 3:3000 >/dev/null; sleep 0.3; done
# start_tool's $pid is the shell that started Wine: the tool is its child.
tool=$(pgrep -P "$pid")
check "the tool's process is known" "$([ -n "$tool" ] && echo yes || echo no)" yes
kill -9 $tool
for _ in $(seq 50); do kill -0 $tool 2>/dev/null || break; sleep 0.1; done
journal=$(find "$journals" -name 'Run *.csv' | head -1)
check "the killed run's journal holds its strokes" "$(grep -c '^[0-9]' "$journal" 2>/dev/null)" 3
check "the killed run has no page" "$([ -e "${journal%.csv}.html" ] && echo yes || echo no)" no

start_tool "$exe"
# The window may show before the start has done its work on a busy machine.
for _ in $(seq 300); do [ -s "${journal%.csv}.html" ] && break; sleep 0.1; done
check "the next start wrote its page" "$([ -s "${journal%.csv}.html" ] && echo yes || echo no)" yes
check "a mark per stroke on the page" "$(grep -o 'data-stroke="' "${journal%.csv}.html" 2>/dev/null | wc -l)" 3
xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
