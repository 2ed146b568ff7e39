#!/usr/bin/env bash
# wine-probe judged both ways: the desk's own loader starts the probe program; a loader that is
# missing, that fails with an error of its own, that hangs, or that ends without running the
# program is refused with its cause named, within the limit.
#   wine_probe_test.sh DESK_DIR PROBE_PROGRAM
set -uo pipefail
desk=$1 program=$2
probe=$(dirname "$0")/wine-probe
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# fake_loader NAME BODY: a loader script of the given body.
fake_loader() { printf '#!/bin/sh\n%s\n' "$2" >"$scratch/$1"; chmod +x "$scratch/$1"; echo "$scratch/$1"; }

# A desk like the real one but for its loader.
desk_with_loader() {
  local d=$scratch/desk-$RANDOM
  mkdir -p "$d"
  grep -v '^export WINE=' "$desk/env" >"$d/env"
  echo "export WINE=$1" >>"$d/env"
  echo "$d"
}

failures=0
# case: loader | limit | expected status | expected words in the one line it prints
check() {
  local name=$1 loader=$2 limit=$3 want_status=$4 want_words=$5 d line status t0=$SECONDS
  d=$desk
  [ "$loader" = desk ] || d=$(desk_with_loader "$loader")
  line=$("$probe" "$d" --limit "$limit" "$program")
  status=$?
  if [ $status -ne "$want_status" ] || ! grep -q -- "$want_words" <<<"$line" || [ $((SECONDS - t0)) -gt $((limit + 15)) ]; then
    echo "FAIL $name: status $status, said: $line"
    failures=$((failures + 1))
  else
    echo "ok   $name: $line"
  fi
}

check "the desk's loader starts the program" desk 240 0 "running as a .*-bit program"
check "a loader that does not exist" /nonexistent/wine 30 1 "could not be started.*No such file"
check "a loader that fails with its own error" \
  "$(fake_loader failing 'echo "0024:err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018" >&2; exit 53')" \
  30 1 "status 53.*failed to map the shared user data"
check "a loader that hangs" "$(fake_loader hanging 'exec sleep 600')" 3 1 "still starting after 3 s"
check "a loader that ends without running the program" "$(fake_loader silent 'exit 0')" 30 1 \
  "without running the program"
exit $((failures > 0))
