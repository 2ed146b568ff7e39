#!/usr/bin/env bash
# End to end: the page of a real session, opened in a real browser. The exe under Wine gets XTest
# strokes in both arrangements (F3 between them) and a failed one; Ctrl+S saves the session, and
# ESC ends the run, whose journal gets its page too. Headless Chromium opens each page: it must
# hold one mark per valid stroke of the copied table, the verdict the gauge gives for the saved
# statistics, and nothing that would fetch anything. A screenshot of the saved page is kept.
# usage: report_page_e2e.sh DESK_DIR EXE INJECTOR SCREENSHOT English|Chinese
set -uo pipefail
desk=$1 exe=$2 inject=$3 screenshot=$4 language=$5
exec </dev/null  # ctest starts tests with standard input closed
# shellcheck disable=SC1091
. "$desk/env"
title=Sarnevo
if [ "$language" = English ]; then export LANG=en_US.UTF-8; else title=测试鼠标击发速度; fi
# shellcheck source=e2e/driving.sh
. "$(dirname "$0")/driving.sh"

browser=$(command -v chromium || command -v chromium-browser)
[ -n "$browser" ] || { echo "FAIL no chromium on this machine (scripts/install-deps installs Debian's chromium)"; exit 1; }
work=$(mktemp -d)
find "$WINEPREFIX"/drive_c/users \( -name 'Click race *.csv' -o -name 'Click race *.html' -o -name 'Run *.html' \) -delete 2>/dev/null

start_tool "$exe" "$title"
trap 'stop_all $pid; rm -rf "$work"' EXIT

press_f1
check "F1 pins the cursor" "$MOUSE_X,$MOUSE_Y" "$((X + 100)),$((Y + 300))"
# Seven strokes with A (left) first by 3 ms, a lone press that fails, then F3 and five strokes
# with A (now right) first by 1 ms.
for _ in $(seq 7); do ahead "$inject" 1:0 3:3000 >/dev/null; sleep 0.15; done
ahead "$inject" 1:0 >/dev/null; sleep 0.3
xdotool key F3; sleep 0.3
for _ in $(seq 5); do ahead "$inject" 3:0 1:1000 >/dev/null; sleep 0.15; done
xdotool key F2
sleep 0.3

copy_table
echo "table from the clipboard:"; echo "$table" | sed 's/^/    /'
check "rows" "$(echo "$table" | grep -c .)" 13
# Valid: a margin shown and no flag.
valid=$(echo "$table" | awk -F'\t' '$3 != "" && $6 == "" { n++ } END { print n + 0 }')
check "valid strokes in the table" "$valid" 12

xdotool key ctrl+s
saved="" page=""
for _ in $(seq 50); do
  saved=$(find "$WINEPREFIX"/drive_c/users -name 'Click race *.csv' 2>/dev/null | head -1)
  [ -n "$saved" ] && page="${saved%.csv}.html" && [ -s "$page" ] && break
  sleep 0.1
done
check "Ctrl+S writes the page beside the CSV file, under its name" "$([ -s "$page" ] && echo yes || echo no)" yes

# The gauge's texts for the CSV's session row (strokes, A wins, B wins, ties, median, low, high,
# coverage, p), as the window words them: the leader's median and interval, its wins, p to two
# significant digits or "< 0.0001".
gauge_texts() {  # gauge_texts CSV: three lines, figure, interval, summary
  tr -d '\r' <"$1" | awk -F, -v zh="$([ "$language" = Chinese ] && echo 1)" '
    $1 == "session" {
      n = $2; a = $3; b = $4; median = $6; low = $7; high = $8; p = $10
      if (low == "") {
        need = 6; have = n < need ? n : need
        print (zh ? "等待中" : "waiting"); print ""
        print (zh ? "有效撞擊 " have "／" need " 次" : have " of " need " valid strokes"); exit
      }
      if (b > a) { t = -median; median = t; t = -low; low = -high; high = t }
      # The figure names the mouse ahead (more wins, else the median'"'"'s side), or says even; while
      # the interval holds zero, that it is even so far.
      shown = sprintf("%.2f", median < 0 ? -median : median)
      if (low + 0 <= 0 && high + 0 >= 0) print (zh ? "目前平手" : "even so far")
      else if (shown == "0.00") print (zh ? "平手" : "even")
      else {
        ahead = a > b ? "A" : (b > a ? "B" : (median > 0 ? "A" : "B"))
        print (zh ? "滑鼠" ahead "快 " : ahead " ") shown " ms"
      }
      printf "95%%: %.2f%s%.2f ms\n", low, (zh ? " 至 " : " to "), high
      if (p == "") ptext = ""
      else if (p + 0 < 0.0001) ptext = " · p < 0.0001"
      else ptext = sprintf(" · p = %.2g", p)
      if (a == b) print (zh ? "滑鼠A與B不分勝負，共 " n " 次" : "A and B even in " n) ptext
      else {
        m = a > b ? "A" : "B"; w = a > b ? a : b
        print (zh ? "滑鼠" m "較快：" n " 次中 " w " 次" : m " faster in " w " of " n) ptext
      }
    }'
}

# The text of the element with this id in a dumped DOM, its character references read back.
element_text() {  # element_text DOM_FILE ID
  grep -o "id=\"$2\">[^<]*<" "$1" | head -1 | sed -e "s/^id=\"$2\">//" -e 's/<$//' \
    -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e "s/&#39;/'/g" -e 's/&amp;/\&/g'
}

# check_page WHAT PAGE CSV: opens the page in headless Chromium and checks what it holds.
check_page() {
  local what=$1 page=$2 csv=$3 dom=$work/dom.html expected
  # Nothing it could fetch: the policy forbids it and the page names no address or source.
  check "$what: the content security policy lets nothing load" \
    "$(grep -c "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src data:\">" "$page")" 1
  check "$what: no address, source or script in the page" "$(grep -ciE 'https?:|src=|href|url\(|@import|<script' "$page")" 0
  timeout 60 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" \
    --dump-dom "file://$page" >"$dom" 2>"$work/browser.log"
  check "$what: the browser read the whole page" "$(grep -c '</body>' "$dom")" 1
  check "$what: one mark per valid stroke" "$(grep -o 'data-stroke="[0-9]*"' "$dom" | sort -u | wc -l)" "$valid"
  check "$what: no stroke marked twice" "$(grep -o 'data-stroke="' "$dom" | wc -l)" "$valid"
  mapfile -t expected < <(gauge_texts "$csv")
  check "$what: the saved statistics give the gauge a figure and a summary" \
    "$([ -n "${expected[0]:-}" ] && [ -n "${expected[2]:-}" ] && echo yes || echo no)" yes
  check "$what: the verdict's figure is the gauge's" "$(element_text "$dom" verdict-figure)" "${expected[0]}"
  check "$what: the verdict's interval is the gauge's" "$(element_text "$dom" verdict-interval)" "${expected[1]}"
  check "$what: the verdict's summary is the gauge's" "$(element_text "$dom" verdict-summary)" "${expected[2]}"
  check "$what: the page counts the valid strokes" "$(element_text "$dom" valid-strokes)" "$valid"
}

if [ -s "$page" ]; then
  check_page "saved page" "$page" "$saved"
  mkdir -p "$(dirname "$screenshot")"
  timeout 60 "$browser" --headless --no-sandbox --disable-gpu --user-data-dir="$work/profile" --hide-scrollbars \
    --window-size=1000,1150 --screenshot="$screenshot" "file://$page" >/dev/null 2>>"$work/browser.log"
  check "a screenshot of the page" "$([ -s "$screenshot" ] && echo kept || echo missing)" kept
  echo "screenshot: $screenshot"
fi

# ESC ends the run: its journal's page is written beside it.
xdotool key Escape
for _ in $(seq 50); do kill -0 $pid 2>/dev/null || break; sleep 0.1; done
check "ESC ends the process" "$(kill -0 $pid 2>/dev/null && echo running || echo ended)" ended
journal=$(ls -t "$journals"/Run*.csv 2>/dev/null | head -1)
journal_page="${journal%.csv}.html"
check "the run's journal has its page beside it" "$([ -n "$journal" ] && [ -s "$journal_page" ] && echo yes || echo no)" yes
# The journal has no summary rows; the saved file's statistics are the run's.
[ -s "$journal_page" ] && check_page "journal page" "$journal_page" "$saved"

echo "$failures passed-check failures"
[ "$failures" -eq 0 ]
