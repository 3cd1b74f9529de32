#!/usr/bin/env bash
# Builds the release programs into build/ (as run.sh does) and the Debian package from them:
# build/pellidor_<version>_<arch>.deb, to install with: apt install ./build/pellidor_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."

# dpkg-shlibdeps (dpkg-dev) and file compute the package's dependencies.
scripts/ensure-packages.sh dpkg-dev file
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELLIDOR_TESTS=OFF >/dev/null
cmake --build build
(cd build && cpack -G DEB >/dev/null)
ls build/pellidor_*.deb
