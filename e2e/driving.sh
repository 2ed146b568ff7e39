# Steps the end-to-end runs share, sourced by them: checks, starting the tool, reading its table.
# Expects the desk's env to be sourced and LANG set.

failures=0

# The desk's documents folder (the user's, not Public's) and the run journal's folder in it.
documents=$(find "$WINEPREFIX"/drive_c/users -maxdepth 2 -name Documents 2>/dev/null | grep -v /Public/ | head -1)
journals="$documents/Click race sessions"
check() {  # check "what" actual expected
  if [ "$2" == "$3" ]; then echo "ok   $1"; else echo "FAIL $1: got [$2], expected [$3]"; failures=$((failures + 1)); fi
}

# Injected strokes and the tool run ahead of other work where priorities may be raised (see
# cmake/wine-desk): timing through X and Wine is what these runs measure, not the scheduler.
# Where they cannot, `nice` says so and runs the command as it is.
ahead() { nice -n -10 "$@"; }

# tool_window TITLE: the tool's window of exactly that title, if any. The titles are compared as
# bytes: xdotool's own name search misses a Chinese title where the host has no Chinese locale.
tool_window() {
  local w
  for w in $(xdotool search --class '^clickrace\.exe$' 2>/dev/null); do
    [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && { echo "$w"; return; }
  done
}

# describe_desk: what a tool that never showed its window left behind, for the failure's reader:
# whether it still runs, the desk's windows by title (a crash report or a box stands out), and
# the Windows processes of this desk's prefix (not those of a desk another test runs beside it).
describe_desk() {
  if kill -0 "$pid" 2>/dev/null; then echo "  the tool is still running (pid $pid)"
  else wait "$pid"; echo "  the tool ended with status $?"; fi
  local w p
  for w in $(xdotool search --onlyvisible --name '.' 2>/dev/null); do
    echo "  window $w: [$(xdotool getwindowname "$w" 2>/dev/null)]"
  done
  for p in $(pgrep -i '[.]exe$'); do  # Wine names each process after its program
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$WINEPREFIX" &&
      echo "  process $p: $(tr '\0' ' ' <"/proc/$p/cmdline" 2>/dev/null | sed 's/ *$//')"
  done
}

# start_tool EXE [TITLE]: starts the tool and waits for its window (titled "Sarnevo" unless TITLE
# says otherwise); sets pid, window and the client origin X, Y (the window is borderless).
start_tool() {
  ahead "$WINE" "$1" &
  pid=$!
  local ended=""
  window=""
  for _ in $(seq 900); do
    if [ $# -ge 2 ]; then window=$(tool_window "$2"); else window=$(xdotool search --name '^Sarnevo$' 2>/dev/null | head -1); fi
    # A tool that ended without a window shows none later: one last look, then say what is there.
    [ -n "$window" ] || [ -n "$ended" ] && break
    kill -0 "$pid" 2>/dev/null || ended=1
    sleep 0.1
  done
  [ -n "$window" ] || { echo "FAIL the main window never appeared"; describe_desk; exit 1; }
  sleep 0.5
  eval "$(xdotool getwindowgeometry --shell "$window")"
}

# press_f1: F1, then until the cursor sits on the pin (client origin + (100, 300)), at most 10 s:
# a busy machine, or the 32-bit build, may take a while to switch the mice and set the pin. Sets
# MOUSE_X, MOUSE_Y to where the cursor ended up.
press_f1() {
  xdotool key F1
  for _ in $(seq 100); do
    sleep 0.1
    eval "$(xdotool getmouselocation --shell | sed 's/^/MOUSE_/')"
    [ "$MOUSE_X,$MOUSE_Y" = "$((X + 100)),$((Y + 300))" ] && break
  done
  sleep 0.2
}

# stop_all PID...: ends what a run left behind, hard if it does not end when asked: a process
# still holding the test's output would keep ctest waiting.
stop_all() {
  local p alive
  kill "$@" 2>/dev/null
  for _ in $(seq 20); do
    alive=""
    for p in "$@"; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ -n "$alive" ] || return 0
    sleep 0.1
  done
  kill -9 "$@" 2>/dev/null
  return 0
}

# copy_table: the table through Ctrl+C and the X clipboard, into $table (tabs, one row a line).
# Focuses the tool with a click on its background. With no window manager the X keyboard focus
# can stay elsewhere, so give it to the tool's window too and wait (bounded) until it is there;
# then copy, and read the clipboard until the copy arrives: on a busy machine each step takes a
# while. A copy that never reached the clipboard (focus still elsewhere) is made again, at most
# five times.
copy_table() {
  table=""
  # The clipboard outlives a run: an earlier test's table must not pass for this one's.
  printf '' | timeout 5 xclip -selection clipboard -i >/dev/null 2>&1
  for _ in 1 2 3 4 5; do
    xdotool mousemove $((X + 400)) $((Y + 200)) click 1
    for _ in $(seq 50); do
      [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ] && break
      xdotool windowfocus "$window" 2>/dev/null
      sleep 0.1
    done
    sleep 0.2
    xdotool key ctrl+c
    for _ in $(seq 8); do
      sleep 0.25
      table=$(timeout 5 xclip -selection clipboard -o </dev/null 2>/dev/null | tr -d '\r')
      [ -n "$table" ] && return 0
    done
  done
}

# injected_gap INJECTOR_OUTPUT: the gap between the two presses it sent, in ms.
injected_gap() { awk 'NR == 1 { a = $2 } NR == 2 { printf "%.3f", ($2 - a) / 1e6 }' "$1"; }

# wait_for_line FILE TEXT: until the file has a line TEXT (at most 60 s).
wait_for_line() {
  for _ in $(seq 600); do grep -q "^$2" "$1" 2>/dev/null && return 0; sleep 0.1; done
  return 1
}
