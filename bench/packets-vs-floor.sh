#!/usr/bin/env bash
# Whole-process comparison, not a test: `pellidor-cli packets` against the floor program
# (bench/floor/packets_floor.cpp, constant memory like pellidor-cli) on TXT images of full lines:
# 1 MiB of data (65,536 lines), 16 MiB (1,048,576 lines) and 64 MiB (4,194,304 lines, a 196 MiB
# file). For each, checks that both listings are identical, then reports the median wall time of
# each over repeated runs (interleaved, with min and max), their ratio, each program's max RSS and,
# where valgrind is installed, each program's instructions (callgrind; they do not depend on the
# machine's load; PELLIDOR_BENCH_INSTRUCTIONS=off leaves them out). Last, the max RSS of
# pellidor-cli alone on an image near the 256 MiB file limit (5,400,000 lines, 82 MiB of data).
# Goals: at most 1.1 times the floor in time and in instructions at every size; max RSS of
# pellidor-cli under 16 MB at every size.
# Then the same 64 MiB of data as Intel HEX (written by pellidor-cli convert, checked to list the
# same packets): pellidor-cli packets on it against the TXT image, time and max RSS (goal: at most
# 1.2 times the TXT image's time, under 16 MB), and its max RSS near the file limit.
# With "hex" as the third argument only the Intel HEX part runs.
#
# Usage: bench/packets-vs-floor.sh [runs at 1 MiB] [runs at 16 and 64 MiB]     (default 21 and 5;
# Release build in $BUILD_DIR, default build/; the images go to a scratch folder under $TMPDIR,
# about 0.5 GB at the end; BASELINE=DIR measures the pellidor-cli of another build folder against
# the same floor too, for a before-and-after)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
small_runs=${1:-21}
large_runs=${2:-5}
only=${3:-}
build=${BUILD_DIR:-build}

scripts/ensure-packages.sh time
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_BENCH=ON >/dev/null
cmake --build "$build" --target pellidor-cli packets-floor >/dev/null
cli=$build/pellidor-cli
floor=$build/packets-floor

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# An image at 0x10000 of $2 full lines, then "q", written to $1.
write_image() {
  awk -v lines="$2" 'BEGIN {
    print "@10000"
    for (l = 0; l < lines; l++) {
      s = ""
      for (i = 0; i < 16; i++) s = s sprintf("%02X ", (l * 31 + i * 17 + int(l / 256)) % 256)
      print s
    }
    print "q"
  }' >"$1"
}

# The same bytes as write_image, as $2 Intel HEX records of 16 bytes from 0x10000, written to $1.
write_hex() {
  awk -v lines="$2" 'BEGIN {
    upper = -1
    for (l = 0; l < lines; l++) {
      address = 65536 + 16 * l
      if (int(address / 65536) != upper) {
        upper = int(address / 65536)
        sum = 2 + 4 + int(upper / 256) + upper % 256
        printf ":02000004%04X%02X\n", upper, (256 - sum % 256) % 256
      }
      offset = address % 65536
      s = sprintf(":10%04X00", offset)
      sum = 16 + int(offset / 256) + offset % 256
      for (i = 0; i < 16; i++) {
        b = (l * 31 + i * 17 + int(l / 256)) % 256
        s = s sprintf("%02X", b)
        sum += b
      }
      printf "%s%02X\n", s, (256 - sum % 256) % 256
    }
    print ":00000001FF"
  }' >"$1"
}

# Wall time of one run in microseconds.
wall() {
  local t0=$EPOCHREALTIME
  "$@" >/dev/null
  local t1=$EPOCHREALTIME
  echo $(( ${t1/./} - ${t0/./} ))
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# Median, min and max of microsecond figures, in milliseconds: "12.3 (12.0-13.1)".
spread() {
  sort -n | awk '{ v[NR] = $1 } END { printf "%.1f (%.1f-%.1f)", v[int((NR + 1) / 2)] / 1000, v[1] / 1000, v[NR] / 1000 }'
}
# Instructions of one run, counted by callgrind; "-" without valgrind.
instructions() {
  if [[ ${PELLIDOR_BENCH_INSTRUCTIONS:-on} == off ]] || ! command -v valgrind >/dev/null; then
    echo -
    return
  fi
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}
# Max RSS in kB, the highest of three runs.
max_rss() {
  for _ in 1 2 3; do /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; done | sort -n | tail -n 1
}

# Compares both programs on an image of $1 full lines over $2 runs; prints one line a program and
# the ratio.
compare() {
  local lines=$1 runs=$2 image=$work/image.txt
  write_image "$image" "$lines"
  "$cli" packets --image "$image" >"$work/cli.out"
  "$floor" "$image" >"$work/floor.out"
  if ! cmp -s "$work/cli.out" "$work/floor.out"; then
    echo "The listings differ at $lines lines:" >&2
    cmp "$work/cli.out" "$work/floor.out" >&2 || true
    exit 1
  fi
  local out_bytes
  out_bytes=$(stat -c %s "$work/cli.out")
  rm -f "$work/cli.out" "$work/floor.out"
  local cli_times=() floor_times=()
  for ((i = 0; i < runs; i++)); do  # interleaved, so that both see the same machine load
    cli_times+=("$(wall "$cli" packets --image "$image")")
    floor_times+=("$(wall "$floor" "$image")")
  done
  local cli_median floor_median cli_rss floor_rss cli_spread floor_spread cli_ir floor_ir
  cli_median=$(printf '%s\n' "${cli_times[@]}" | median)
  floor_median=$(printf '%s\n' "${floor_times[@]}" | median)
  cli_spread=$(printf '%s\n' "${cli_times[@]}" | spread)
  floor_spread=$(printf '%s\n' "${floor_times[@]}" | spread)
  cli_rss=$(max_rss "$cli" packets --image "$image")
  floor_rss=$(max_rss "$floor" "$image")
  cli_ir=$(instructions "$cli" packets --image "$image")
  floor_ir=$(instructions "$floor" "$image")
  awk -v c="$cli_median" -v f="$floor_median" -v cr="$cli_rss" -v fr="$floor_rss" -v n="$runs" -v lines="$lines" \
      -v cs="$cli_spread" -v fs="$floor_spread" -v ci="$cli_ir" -v fi="$floor_ir" \
      -v in_bytes="$(stat -c %s "$image")" -v out_bytes="$out_bytes" 'BEGIN {
    printf "\nimage: %d full lines (%.0f MiB of data), %d bytes in, %d bytes of listing out; %d runs each\n",
           lines, lines * 16 / 1048576, in_bytes, out_bytes, n
    printf "%-40s %-26s %10s %16s\n", "command", "ms: median (min-max)", "max RSS", "instructions"
    printf "%-40s %-26s %7.1f MB %16s\n", "pellidor-cli packets --image image.txt", cs, cr / 1024, ci
    printf "%-40s %-26s %7.1f MB %16s\n", "packets-floor image.txt", fs, fr / 1024, fi
    printf "pellidor-cli / floor: time %.2f", c / f
    if (ci != "-" && fi > 0) printf ", instructions %.2f", ci / fi
    printf " (goal at most 1.1); max RSS %.1f MB (goal under 16)\n", cr / 1024
  }'
}

# Intel HEX against the TXT image of the same $1 full lines, over $2 runs.
compare_hex() {
  local lines=$1 runs=$2 txt=$work/image.txt hex=$work/image.hex
  write_image "$txt" "$lines"
  "$cli" convert "$txt" --to hex --output "$hex" -q >/dev/null
  "$cli" packets --image "$txt" >"$work/txt.out"
  "$cli" packets --image "$hex" >"$work/hex.out"
  if ! cmp -s "$work/txt.out" "$work/hex.out"; then
    echo "The listings of the TXT and the Intel HEX image differ at $lines lines:" >&2
    cmp "$work/txt.out" "$work/hex.out" >&2 || true
    exit 1
  fi
  rm -f "$work/txt.out" "$work/hex.out"
  local txt_times=() hex_times=()
  for ((i = 0; i < runs; i++)); do
    txt_times+=("$(wall "$cli" packets --image "$txt")")
    hex_times+=("$(wall "$cli" packets --image "$hex")")
  done
  local txt_median hex_median txt_rss hex_rss
  txt_median=$(printf '%s\n' "${txt_times[@]}" | median)
  hex_median=$(printf '%s\n' "${hex_times[@]}" | median)
  txt_rss=$(max_rss "$cli" packets --image "$txt")
  hex_rss=$(max_rss "$cli" packets --image "$hex")
  awk -v t="$txt_median" -v h="$hex_median" -v tr="$txt_rss" -v hr="$hex_rss" -v n="$runs" -v lines="$lines" \
      -v txt_bytes="$(stat -c %s "$txt")" -v hex_bytes="$(stat -c %s "$hex")" 'BEGIN {
    printf "\nimage: %.0f MiB of data as TXT (%d bytes) and as Intel HEX (%d bytes); %d runs each\n",
           lines * 16 / 1048576, txt_bytes, hex_bytes, n
    printf "%-44s %10s %12s\n", "command", "median", "max RSS"
    printf "%-44s %7.1f ms %9.1f MB\n", "pellidor-cli packets --image image.txt", t / 1000, tr / 1024
    printf "%-44s %7.1f ms %9.1f MB\n", "pellidor-cli packets --image image.hex", h / 1000, hr / 1024
    printf "ratio Intel HEX / TXT: %.2f (goal at most 1.2); max RSS %.1f MB (goal under 16)\n", h / t, hr / 1024
  }'
  rm -f "$txt"
  # Near the file limit: 5,900,000 records of 16 bytes (90 MiB of data) in about 250 MiB of text,
  # more data than a TXT image under the limit holds, so written here directly.
  write_hex "$hex" 5900000
  awk -v r="$(max_rss "$cli" packets --image "$hex")" -v in_bytes="$(stat -c %s "$hex")" 'BEGIN {
    printf "Intel HEX near the file limit: %d bytes in, max RSS %.1f MB (goal under 16)\n", in_bytes, r / 1024
  }'
  rm -f "$hex"
}

if [ "$only" = hex ]; then
  compare_hex 4194304 "$large_runs"
  exit 0
fi

for sized in "65536 $small_runs" "1048576 $large_runs" "4194304 $large_runs"; do
  read -r lines runs <<<"$sized"
  compare "$lines" "$runs"
  if [ -n "${BASELINE:-}" ]; then
    echo "(the same against $BASELINE/pellidor-cli)"
    cli=$BASELINE/pellidor-cli compare "$lines" "$runs"
  fi
done

# Near the file limit: pellidor-cli alone, its memory.
near_limit=$work/near-limit.txt
write_image "$near_limit" 5400000
near_rss=$(max_rss "$cli" packets --image "$near_limit")
near_time=$(wall "$cli" packets --image "$near_limit")
start_time=$(printf '%s\n' "$(wall "$cli" --help)" "$(wall "$cli" --help)" "$(wall "$cli" --help)" | median)
awk -v r="$near_rss" -v t="$near_time" -v s="$start_time" -v in_bytes="$(stat -c %s "$near_limit")" 'BEGIN {
  printf "\nimage: 5,400,000 full lines (82 MiB of data), %d bytes in (the limit is 268435456)\n", in_bytes
  printf "pellidor-cli packets: %.1f ms, max RSS %.1f MB (goal under 16)\n", t / 1000, r / 1024
  printf "pellidor-cli --help (start-up alone): %.1f ms\n", s / 1000
}'

compare_hex 4194304 "$large_runs"
