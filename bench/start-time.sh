#!/usr/bin/env bash
# Whole-process comparison, not a test: how long Pellidor takes to show its window, against an
# empty Qt window (bench/start/empty_window.cpp) on the same display, and how long
# `pellidor-cli status --port P` takes, against `pellidor-cli --version` and the status exchange
# alone (one 0x55 and its 8-byte reply, bench/start/start_time.cpp). Each pair is run in turns,
# ROUNDS times; the figures are medians with min-max. Goals: the window within 1.2 x the empty
# window (and, for what any window that shows text pays for its fonts, against a window with one
# line of text); status within 1.1 x of --version plus the exchange.
#
# The display is a fresh Xvfb at 1366x768 with openbox; the board is devsim on a pseudo-terminal,
# answering at 9600 baud. The programs run with an empty settings folder, workspace and state folder.
#
# Usage: bench/start-time.sh [ROUNDS]     (default 21; Release build in $BUILD_DIR, default build/;
# BASELINE=DIR measures the pellidor and pellidor-cli of another build folder too, started from
# that folder's parent, for a before-and-after)
set -euo pipefail
cd "$(dirname "$0")/.."
export LC_ALL=C
rounds=${1:-21}
build=${BUILD_DIR:-build}

scripts/ensure-packages.sh xvfb openbox libxcb1-dev
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_BENCH=ON >/dev/null
cmake --build "$build" --target pellidor pellidor-cli devsim empty-window start-time >/dev/null
measure=$(realpath "$build/start-time")
empty=$(realpath "$build/empty-window")

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_STATE_HOME=$work/state
unset PELLIDOR_PORT

# A display of its own: the first free number from 90 on.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1366x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e /tmp/.X11-unix/X$display ] && break; sleep 0.05; done
export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

"$build/devsim" --pacing >"$work/port" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(cat "$work/port")

# $1: a build folder. The window is started from the folder that holds imag/, as run.sh starts it.
window() {
  local program
  program=$(realpath "$1/pellidor")
  echo "== the window ($1/pellidor) against an empty Qt window: A = empty, B = pellidor"
  (cd "$1/.." && "$measure" window "$rounds" -- "$empty" -- "$program")
  echo "== the window ($1/pellidor) against a Qt window with one line of text: A = text, B = pellidor"
  (cd "$1/.." && "$measure" window "$rounds" -- "$empty" --text -- "$program")
}
status() {
  echo "== pellidor-cli ($1): A = --version, B = status --port (the exchange alone below)"
  "$measure" exit "$rounds" -- "$1/pellidor-cli" --version -- "$1/pellidor-cli" status --port "$port"
}

window "$build"
status "$build"
if [ -n "${BASELINE:-}" ]; then
  window "$BASELINE"
  status "$BASELINE"
fi
echo "== the status exchange alone, on $port"
"$measure" exchange "$rounds" "$port"
# status takes the port's lock file, which Qt writes with fdatasync and removes again: on a disk
# (rather than the usual tmpfs) that costs about a millisecond of status's time.
lock_folder=$(realpath /var/lock 2>/dev/null || echo /var/lock)
echo "== the ports' lock files are in $lock_folder, on $(stat -f -c %T "$lock_folder" 2>/dev/null || echo '(unknown)')"
