#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks its name, its computed dependencies
# and its contents; where lintian is installed, that it reports no error and no warning, and where
# mandoc is installed, that the manual pages are clean.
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
for library in libqt6serialport6 libqt6widgets6 libqt6core6 zlib1g libelf1; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library: $depends"
done
description=$(dpkg-deb -f "$deb" Description)
[[ $description == *"engineers who update and configure NUVRA"* ]] || fail "no description for users"
[[ $(dpkg-deb -f "$deb" Recommends) == *bash-completion* ]] || fail "the package does not recommend bash-completion"
contents=$(dpkg-deb -c "$deb")
manuals=(pellidor pellidor-cli pellidor-devsim)
for path in ./usr/bin/pellidor ./usr/bin/pellidor-cli ./usr/bin/pellidor-devsim \
            ./usr/share/applications/pellidor.desktop ./usr/share/pellidor/samples/app2.txt \
            ./usr/share/icons/hicolor/scalable/apps/pellidor.svg ./usr/share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/pellidor.png \
            ./usr/share/doc/pellidor/copyright ./usr/share/doc/pellidor/changelog.gz \
            "${manuals[@]/#/./usr/share/man/man1/}"; do
  [[ $path == */man1/* ]] && path=$path.1.gz
  grep -q " $path\$" <<<"$contents" || fail "the package lacks $path"
done

if command -v lintian >/dev/null; then
  report=$(lintian --allow-root "$deb" 2>&1) || true
  if grep -qE '^[EW]: ' <<<"$report"; then
    fail "lintian reports errors or warnings:"$'\n'"$report"
  fi
else
  echo "lintian is not installed: the package is not checked by it"
fi
if command -v mandoc >/dev/null; then
  dpkg-deb -x "$deb" "$out/root"
  for manual in "${manuals[@]}"; do
    report=$(zcat "$out/root/usr/share/man/man1/$manual.1.gz" | mandoc -T lint 2>&1) || true
    [ -z "$report" ] || fail "mandoc -T lint on $manual.1:"$'\n'"$report"
  done
else
  echo "mandoc is not installed: the manual pages are not checked by it"
fi
echo "$(basename "$deb") with Depends: $depends"
