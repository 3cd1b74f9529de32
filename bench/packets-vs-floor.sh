#!/usr/bin/env bash
# Whole-process comparison, not a test: `pellidor-cli packets` against the floor program
# (bench/floor/packets_floor.cpp) on a 1 MiB TXT image of 65,536 full lines. Checks that both
# listings are identical, then reports the median wall time of each over repeated runs, their
# ratio, and each program's max RSS. Goal: ratio at most 1.5, max RSS of pellidor-cli 16 MB or less.
#
# Usage: bench/packets-vs-floor.sh [runs]     (default 21; Release build in $BUILD_DIR, default build/)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
runs=${1:-21}
build=${BUILD_DIR:-build}

scripts/ensure-packages.sh time
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_BENCH=ON >/dev/null
cmake --build "$build" --target pellidor-cli packets-floor >/dev/null
cli=$build/pellidor-cli
floor=$build/packets-floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
image=$work/big.txt
awk 'BEGIN {
  print "@10000"
  for (l = 0; l < 65536; l++) {
    s = ""
    for (i = 0; i < 16; i++) s = s sprintf("%02X ", (l * 31 + i * 17 + int(l / 256)) % 256)
    print s
  }
  print "q"
}' >"$image"

"$cli" packets --image "$image" >"$work/cli.out"
"$floor" "$image" >"$work/floor.out"
if ! cmp -s "$work/cli.out" "$work/floor.out"; then
  echo "The listings differ:" >&2
  cmp "$work/cli.out" "$work/floor.out" >&2 || true
  exit 1
fi

# Wall time of one run in microseconds.
wall() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Max RSS in kB, the highest of three runs.
max_rss() {
  for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | tail -n 1
}

cli_times=() floor_times=() start_times=()
for ((i = 0; i < runs; i++)); do  # interleaved, so that both see the same machine load
  cli_times+=("$(wall "$cli" packets --image "$image")")
  floor_times+=("$(wall "$floor" "$image")")
  start_times+=("$(wall "$cli" --help)")
done
cli_median=$(printf '%s\n' "${cli_times[@]}" | median)
floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
start_median=$(printf '%s\n' "${start_times[@]}" | median)
cli_rss=$(max_rss "$cli" packets --image "$image")
floor_rss=$(max_rss "$floor" "$image")

awk -v c="$cli_median" -v f="$floor_median" -v s="$start_median" -v cr="$cli_rss" -v fr="$floor_rss" \
    -v n="$runs" -v in_bytes="$(stat -c %s "$image")" -v out_bytes="$(stat -c %s "$work/cli.out")" 'BEGIN {
  printf "image: 65,536 full lines, %d bytes in, %d bytes of listing out; %d runs each\n", in_bytes, out_bytes, n
  printf "%-44s %10s %12s\n", "command", "median", "max RSS"
  printf "%-44s %7.1f ms %9.1f MB\n", "pellidor-cli packets --image big.txt", c / 1000, cr / 1024
  printf "%-44s %7.1f ms %9.1f MB\n", "packets-floor big.txt", f / 1000, fr / 1024
  printf "%-44s %7.1f ms\n", "pellidor-cli --help (start-up alone)", s / 1000
  printf "ratio pellidor-cli / floor: %.2f (goal at most 1.5); max RSS %.1f MB (goal at most 16)\n", c / f, cr / 1024
}'
