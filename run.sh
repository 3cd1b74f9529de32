#!/usr/bin/env bash
# Installs what building needs when it is missing, builds the release programs into build/
# (pellidor, pellidor-cli and devsim; no tests) and starts Pellidor.
set -euo pipefail
cd "$(dirname "$0")"

scripts/ensure-packages.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_TESTS=OFF >/dev/null
cmake --build build

if [ "$(uname -s)" = Linux ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "pellidor: no display found (DISPLAY is not set); for headless use run build/pellidor-cli --help" >&2
  exit 1
fi
exec build/pellidor "$@"
