#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its name, its computed dependencies
# and its contents.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >/dev/null
deb=$(ls "$out"/pellidor_*.deb)
[[ $(basename "$deb") =~ ^pellidor_[0-9.]+_$(dpkg --print-architecture)\.deb$ ]] || fail "package named $(basename "$deb")"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6serialport6 libqt6widgets6 libqt6core6 zlib1g; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[[ $description == *"engineers who update and configure NUVRA microcontrollers"* ]] || fail "no description for users"
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/pellidor ./usr/bin/pellidor-cli ./usr/bin/pellidor-devsim \
            ./usr/share/applications/pellidor.desktop ./usr/share/pellidor/samples/app2.txt; do
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done
echo "$(basename "$deb") with Depends: $depends"
