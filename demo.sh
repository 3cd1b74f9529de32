#!/usr/bin/env bash
# Tries Pellidor without hardware. Starts devsim (a simulated NUVRA device on a pseudo-terminal),
# asks it which application slot runs, downloads the sample image of the idle slot with the sample
# password through pellidor-cli, asks again, and stops devsim (also on Ctrl-C). Exits 0 once the
# download finished and the written slot runs.
#   ./demo.sh          the download on the command line
#   ./demo.sh --gui    devsim and the GUI pointed at it (PELLIDOR_PORT), for a click-through
# Environment: PELLIDOR_BUILD_DIR, the build folder (default build/; what is missing there is built
# as run.sh builds it); PELLIDOR_DEMO_PACING=off, devsim answers at once instead of at 9600 baud.
set -euo pipefail
cd "$(dirname "$0")"

mode=cli
case "${1:-}" in
  "") ;;
  --gui) mode=gui ;;
  -h|--help) sed -n '2,/^[^#]/ s/^# \{0,1\}//p' "$0"; exit 0 ;;
  *) echo "demo.sh: unknown option '$1' (./demo.sh [--gui])" >&2; exit 2 ;;
esac

build=${PELLIDOR_BUILD_DIR:-build}
programs=(pellidor-cli devsim)
[ "$mode" = gui ] && programs+=(pellidor)
for program in "${programs[@]}"; do
  if [ ! -x "$build/$program" ]; then
    scripts/ensure-packages.sh
    [ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_TESTS=OFF >/dev/null
    cmake --build "$build" --target "${programs[@]}"
    break
  fi
done

if [ "$mode" = gui ] && [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] \
   && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "demo.sh: no display found (DISPLAY is not set); run ./demo.sh without --gui" >&2
  exit 1
fi

work=$(mktemp -d)
devsim_pid=
stop() {
  if [ -n "$devsim_pid" ]; then
    kill "$devsim_pid" 2>/dev/null || true
    wait "$devsim_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap stop EXIT
trap 'echo; echo "demo.sh: interrupted; devsim stopped." >&2; exit 130' INT TERM

pacing=(--pacing)
[ "${PELLIDOR_DEMO_PACING:-on}" = off ] && pacing=()
# devsim ignores the terminal's Ctrl-C, which is pellidor-cli's to handle: it stops the download
# with its interruption line while the device still answers; stop() ends devsim afterwards.
(trap '' INT; exec "$build/devsim" "${pacing[@]}" > "$work/port") &
devsim_pid=$!
for _ in $(seq 50); do
  [ -s "$work/port" ] && break
  kill -0 "$devsim_pid" 2>/dev/null || { echo "demo.sh: devsim did not start" >&2; exit 1; }
  sleep 0.1
done
port=$(head -n 1 "$work/port")
[ -n "$port" ] || { echo "demo.sh: devsim printed no port" >&2; exit 1; }
echo "devsim plays a NUVRA device on $port"

if [ "$mode" = gui ]; then
  echo "Pellidor talks to it: press \"Check Application satus\", choose samples/app2.txt and"
  echo "samples/password.txt with the two \"Choose .txt file\" buttons, then \"Download\"."
  PELLIDOR_PORT=$port "$build/pellidor"
  exit 0
fi

# The status has no progress line, so its log can pass through tee. The download's goes straight
# to the terminal: on a terminal pellidor-cli draws a progress line on stderr and clears it before
# each log line, which only works while the log is written in the same order, not through a pipe.
show_status() {
  echo "\$ pellidor-cli status --port $port"
  "$build/pellidor-cli" status --port "$port" | tee "$work/status.log"
}
show_status
image=samples/app2.txt slot=App2
grep -q '^App2(.*is running' "$work/status.log" && image=samples/app1.txt slot=App1
echo
echo "\$ pellidor-cli download --image $image --password samples/password.txt --port $port"
if ! "$build/pellidor-cli" download --image "$image" --password samples/password.txt --port "$port"; then
  echo "demo.sh: the download did not finish" >&2
  exit 1
fi
echo
show_status
if ! grep -q "^$slot(.*is running" "$work/status.log"; then
  echo "demo.sh: $slot does not run after the download" >&2
  exit 1
fi
echo
echo "demo.sh: the sample image is in the simulated device's $slot slot, and runs."
