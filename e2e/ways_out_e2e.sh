#!/usr/bin/env bash
# End to end: every way out ends the real exe promptly, with a run on and without, while busy loops
# load both cores: ESC, Alt+F4 and the exit button, each pressed as a person would through X. The
# time runs from just before the key is sent (xdotool's own start included) until the process is
# gone.
# usage: ways_out_e2e.sh DESK_DIR EXE English|Chinese
set -uo pipefail
desk=$1 exe=$2 language=$3
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
title=Sarnevo
if [ "$language" = English ]; then export LANG=en_US.UTF-8; else title=测试鼠标击发速度; fi
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

# The limit a person reads as a blink, for the whole path: the key through X and Wine, the
# shutdown (hook, pad, clip, mice, library, journal) and the process's end. The shutdown itself
# takes about 0.15 s on an idle machine; the rest is the tolerance for X, Wine and loaded cores.
limit_ms=500

busy=()
trap 'kill "${busy[@]}" 2>/dev/null; stop_all ${pid:-}' EXIT
for _ in 1 2; do
  sh -c 'while :; do :; done' &
  busy+=($!)
done

# focus_tool: the X keyboard focus on the tool's window (no window manager gives it), bounded.
focus_tool() {
  for _ in $(seq 50); do
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && return
    xdotool windowfocus "$window" 2>/dev/null
    sleep 0.1
  done
}

# Each way out: its name, whether a run is on, and what the person does.
ways=(
  "ESC|idle|key Escape"
  "ESC|run|key Escape"
  "Alt+F4|idle|key alt+F4"
  "Alt+F4|run|key alt+F4"
  "the exit button|idle|click"
)
for way in "${ways[@]}"; do
  IFS='|' read -r name state action <<<"$way"
  start_tool "$exe" "$title"
  if [ "$state" = run ]; then
    press_f1
    check "$name: F1 pinned the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
  else
    focus_tool
  fi
  # The exit button at the middle of its box (client coordinates at 100 %).
  [ "$action" = click ] && xdotool mousemove $((X + 712 + 51)) $((Y + 519 + 19)) && sleep 0.3
  # The tool is this shell's child: `wait` returns the moment it ends, with no polling to blur
  # the time on a loaded machine; a watchdog ends it after 10 s.
  (sleep 10; kill "$pid" 2>/dev/null) &
  watchdog=$!
  t0=$EPOCHREALTIME
  if [ "$action" = click ]; then xdotool click 1; else xdotool $action; fi
  wait "$pid" 2>/dev/null
  t1=$EPOCHREALTIME
  kill "$watchdog" 2>/dev/null
  ms=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%d", (b - a) * 1000 }')
  echo "     $name ($state): the process was gone $ms ms after the key"
  check "$name ($state) ends the process within $limit_ms ms" "$([ "$ms" -le "$limit_ms" ] && echo yes || echo no)" yes
done

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
