#!/usr/bin/env bash
# End to end: the run journal on a disk that fills up mid-run. The journal's folder is a small
# filesystem of its own with room for a few dozen rows. Strokes struck past that leave the file with
# whole rows only, the window says (in the warnings line) that the journal stopped; once room is
# made the journal catches up on its own, without a stroke, and ends with every stroke of the run.
# Needs a filesystem it can mount (root, or CAP_SYS_ADMIN): where it cannot, it says so and skips.
# usage: full_disk_e2e.sh DESK_DIR EXE INJECTOR
set -uo pipefail
desk=$1 exe=$2 inject=$3
exec </dev/null
# shellcheck disable=SC1091
. "$desk/env"
export LANG=en_US.UTF-8
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

mountpoint -q "$journals" 2>/dev/null && umount "$journals"
rm -rf "$journals"; mkdir -p "$journals"
if ! mount -t tmpfs -o size=64k,mode=0777 tmpfs "$journals" 2>/dev/null; then
  echo "SKIP: no small filesystem can be mounted here (mount needs root or CAP_SYS_ADMIN)"
  exit 77
fi
trap 'stop_all ${pid:-}; umount "$journals" 2>/dev/null; rmdir "$journals" 2>/dev/null' EXIT
# All but one page of the 64 kB: the header and some 60 rows of about 56 bytes.
dd if=/dev/zero of="$journals/filler" bs=4k count=15 status=none
echo "room left: $(df -B1 --output=avail "$journals" | tail -1 | tr -d ' ') bytes"

journal() { find "$journals" -name 'Run *.csv' | head -1; }
# The rows of the journal: every line after the header that starts with a stroke number.
stroke_lines() { sed '1s/^\xEF\xBB\xBF//' "$(journal)" | tr -d '\r' | grep '^[0-9]'; }
rows() { stroke_lines | grep -c .; }
# Orange pixels of the warnings line (client 22,496, 240 × 14): the line says something.
warning_pixels() {
  import -window root -crop "240x14+$((X + 22))+$((Y + 496))" -depth 8 txt:- 2>/dev/null |
    sed -n 's/.*srgb(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p' |
    awk '$1 > 200 && $2 > 90 && $2 < 170 && $3 < 60 { n++ } END { print n + 0 }'
}
strike() { for _ in $(seq "$1"); do ahead "$inject" 1:0 3:2000 >/dev/null; sleep 0.1; done; }

start_tool "$exe"
check "no warning before the run" "$(warning_pixels)" 0
press_f1
check "F1 pins the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
strike 90
sleep 0.5
file=$(journal)
check "the run has a journal" "$([ -n "$file" ] && echo yes)" yes
size=$(stat -c %s "$file")
kept=$(rows)
echo "journal on the full disk: $size bytes, $kept rows"
check "the full disk stopped the journal before the run's end" "$([ "$kept" -lt 90 ] && echo yes)" yes
check "the journal ends with a whole line" "$(tail -c 2 "$file" | od -An -c | tr -d ' ')" '\r\n'
check "every row of it has all 14 fields" \
  "$(stroke_lines | awk -F, 'NF != 14 { bad++ } END { print bad + 0 }')" 0
check "its rows are strokes 1 to $kept in order" \
  "$(stroke_lines | cut -d, -f1 | paste -sd' ')" "$(seq -s' ' 1 "$kept")"
pixels=$(warning_pixels)
check "the warnings line says so" "$([ "$pixels" -gt 20 ] && echo yes || echo "no ($pixels pixels)")" yes

# Room again: the journal catches up on its own timer, with no stroke struck.
rm "$journals/filler"
for _ in $(seq 50); do [ "$(rows)" -eq 90 ] && break; sleep 0.2; done
check "with room again the journal catches up with every stroke" "$(rows)" 90
sleep 0.3
check "and the warning goes" "$(warning_pixels)" 0

strike 5
sleep 0.3
xdotool key F2
sleep 0.3
xdotool key Escape
for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
check "at the end the journal has the run's 95 strokes" "$(rows)" 95
check "and its page" "$(find "$journals" -name 'Run *.html' | wc -l)" 1

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
