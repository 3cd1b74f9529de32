#!/usr/bin/env bash
# Installs the build into a temporary prefix and uses it as a user would: the installed files are
# in place, the desktop entry validates, the manual pages render, the completion answers, and the
# installed pellidor-cli generates from an empty folder through the user's workspace.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/prefix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for path in bin/pellidor bin/pellidor-cli bin/pellidor-devsim \
            share/pellidor/imag/Capture.ico share/pellidor/imag/oi.GIF \
            share/pellidor/NUVRA_CMD_FILES/nuvrap4821.cmd share/pellidor/Linker_template/template_App_DRAV.tmpl \
            share/pellidor/samples/app1.txt share/pellidor/samples/app2.txt share/pellidor/samples/password.txt \
            share/applications/pellidor.desktop share/icons/hicolor/scalable/apps/pellidor.svg \
            share/icons/hicolor/{16x16,32x32,48x48,64x64,128x128,256x256}/apps/pellidor.png \
            share/man/man1/{pellidor,pellidor-cli,pellidor-devsim}.1.gz \
            share/bash-completion/completions/pellidor-cli; do
  [ -e "$prefix/$path" ] || fail "$path is not installed"
done

desktop-file-validate "$prefix/share/applications/pellidor.desktop" || fail "the desktop entry does not validate"
for manual in pellidor pellidor-cli pellidor-devsim; do
  warnings=$(MANWIDTH=80 man --warnings -l "$prefix/share/man/man1/$manual.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "the manual page $manual.1 renders with warnings: $warnings"
done
page=$(MANWIDTH=80 man -l "$prefix/share/man/man1/pellidor-cli.1.gz" 2>/dev/null)
for command in ports status packets download nonmain linker convert; do
  grep -q "^   $command\$" <<<"$page" || fail "the manual page has no section for $command"
done

# The completion asks the installed program for its subcommands, options and --set values; an
# interactive shell splits "--set NAME=" at the "=", which is then the word being completed.
completions=$(bash -c '
  source "$1/share/bash-completion/completions/pellidor-cli"
  COMP_WORDS=("$1/bin/pellidor-cli" ""); COMP_CWORD=1; _pellidor_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$1/bin/pellidor-cli" linker --); COMP_CWORD=2; _pellidor_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$1/bin/pellidor-cli" nonmain --set BSLMODE =); COMP_CWORD=4; _pellidor_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=("$1/bin/pellidor-cli" convert app.hex --to ""); COMP_CWORD=4; _pellidor_cli; echo "${COMPREPLY[*]}"' _ "$prefix")
[ "$completions" = $'ports status packets download station nonmain linker convert --help --version\n--device --output --help --quiet --log\ndisabled enabled\ntxt hex srec bin header' ] \
  || fail "completion offered: $completions"

# From an empty folder, with a home of its own.
mkdir -p "$root/home" "$root/data" "$root/empty"
cd "$root/empty"
export HOME=$root/home XDG_DATA_HOME=$root/data XDG_CONFIG_HOME=$root/home/.config
"$prefix/bin/pellidor-cli" linker --device nuvrap4821 --output out || fail "linker failed"
"$prefix/bin/pellidor-cli" nonmain --output out || fail "nonmain failed"
# The names in a folder, one line, sorted bytewise.
names() { find "$1" -mindepth 1 -maxdepth 1 -printf '%f\n' | LC_ALL=C sort | tr '\n' ' '; }
[ "$(names out)" = "BSL_Password_v1.txt Non_main_flash_firmware_v1.txt device.h nuvrap4821_App1.cmd nuvrap4821_App2.cmd " ] \
  || fail "out holds: $(names out)"
grep -q "(0x12000)" out/device.h || fail "device.h lacks the App2 start"
workspace=$root/data/Pellidor
for path in Output NUVRA_CMD_FILES/nuvrap4821.cmd Linker_template/template_device_header.tmpl; do
  [ -e "$workspace/$path" ] || fail "the workspace lacks $path"
done
[ "$(names "$root/empty")" = "out " ] || fail "the working folder holds: $(names "$root/empty")"

# A device the workspace does not hold is named with the folder searched.
set +e
message=$("$prefix/bin/pellidor-cli" linker --device nosuch --output out2 2>&1)
status=$?
set -e
[ $status -eq 1 ] || fail "an unknown device exits $status"
[ "$message" = "Error: Can not find device nosuch (no NUVRA_CMD_FILES/nosuch.cmd in $workspace)" ] \
  || fail "an unknown device says: $message"

# Without XDG_DATA_HOME the workspace is ~/.local/share/Pellidor.
unset XDG_DATA_HOME
"$prefix/bin/pellidor-cli" linker --device nuvrap4811 --output out3 >/dev/null || fail "linker with the default workspace failed"
[ -f "$root/home/.local/share/Pellidor/NUVRA_CMD_FILES/nuvrap4811.cmd" ] || fail "no workspace in ~/.local/share/Pellidor"
echo "installed and used from $prefix"
