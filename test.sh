#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-test/, and runs every test offscreen: the unit and end-to-end tests, the installation
# (desktop entry, manual pages, completion, the Debian package and lintian's verdict on it) and
# ./demo.sh against this build.
set -euo pipefail
cd "$(dirname "$0")"

# GoogleTest and Google Benchmark; the tools the installation tests validate with: the desktop
# entry, the manual pages (man-db, mandoc) and the Debian package (dpkg-dev, file, lintian); and
# binutils, which writes the image formats independently of the program, with the ARM assembler
# and linker for a real Cortex-M ELF (the C compiler that builds a converted header comes with g++).
scripts/ensure-packages.sh libgtest-dev libgmock-dev libbenchmark-dev desktop-file-utils man-db mandoc \
  dpkg-dev file lintian binutils binutils-arm-none-eabi
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELLIDOR_SANITIZE=ON >/dev/null
cmake --build build-test

export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
ctest --test-dir build-test --output-on-failure -j2 "$@"
