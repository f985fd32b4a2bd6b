#!/usr/bin/env bash
# Runs scripts/setup.sh against stub package tools that only record what they are asked,
# as root and as a plain user, with one package missing and with none missing, with the
# optional benchmark peers missing and with one of them failing to install, and checks the
# exact install commands. Nothing is installed.
set -euo pipefail
setup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stubs="$work/bin"
mkdir -p "$stubs"
# dpkg-query: every package is installed except those named in STUB_MISSING.
cat > "$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
package="${!#}"
for m in $STUB_MISSING; do [ "$m" = "$package" ] && exit 1; done
printf 'install ok installed'
STUB
# id: answers -u with STUB_UID.
cat > "$stubs/id" <<'STUB'
#!/usr/bin/env bash
[ "${1:-}" = "-u" ] && { echo "$STUB_UID"; exit 0; }
exit 1
STUB
# apt-get and sudo: write their words (and apt's front end) to the log, one call a line;
# an install of a package named in STUB_FAIL fails.
cat > "$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $* [${DEBIAN_FRONTEND:-interactive}]" >> "$STUB_LOG"
for f in $STUB_FAIL; do [ "${!#}" = "$f" ] && exit 100; done
exit 0
STUB
cat > "$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $*" >> "$STUB_LOG"
for f in $STUB_FAIL; do [ "${!#}" = "$f" ] && exit 100; done
exit 0
STUB
chmod +x "$stubs"/*

failures=0
# check <name> <uid> <missing packages> <expected log> [<failing packages> <expected message>]
check() {
    local name="$1" uid="$2" missing="$3" expected="$4" failing="${5:-}" message="${6:-}"
    local log="$work/$name.log" status=0
    : > "$log"
    STUB_UID="$uid" STUB_MISSING="$missing" STUB_FAIL="$failing" STUB_LOG="$log" PATH="$stubs:$PATH" \
        bash "$setup" > "$work/$name.out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: setup.sh ended with $status"; cat "$work/$name.out"
        failures=$((failures + 1))
    elif [ "$(cat "$log")" != "$expected" ]; then
        echo "FAIL $name: expected"; echo "$expected"; echo "got"; cat "$log"
        failures=$((failures + 1))
    elif [ -n "$message" ] && ! grep -qF "$message" "$work/$name.out"; then
        echo "FAIL $name: no line \"$message\" in"; cat "$work/$name.out"
        failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}

check root-missing 0 "xauth sordi" "apt-get update -q [noninteractive]
apt-get install -y -q --no-install-recommends xauth sordi [noninteractive]"
check user-missing 1000 "jalv" "sudo -E apt-get update -q
sudo -E apt-get install -y -q --no-install-recommends jalv"
check root-complete 0 "" ""
check user-complete 1000 "" ""
# The optional peers go in one by one, after the packages the build needs.
check root-peers-missing 0 "guitarix-lv2 mda-lv2 zam-plugins" "apt-get install -y -q --no-install-recommends guitarix-lv2 [noninteractive]
apt-get install -y -q --no-install-recommends mda-lv2 [noninteractive]
apt-get install -y -q --no-install-recommends zam-plugins [noninteractive]"
# A peer that cannot be installed is named, and the setup goes on with the next one.
check user-peer-fails 1000 "jalv mda-lv2 zam-plugins" "sudo -E apt-get update -q
sudo -E apt-get install -y -q --no-install-recommends jalv
sudo -E apt-get install -y -q --no-install-recommends mda-lv2
sudo -E apt-get install -y -q --no-install-recommends zam-plugins" \
    "mda-lv2" "setup: mda-lv2 (an optional benchmark peer) could not be installed"

[ "$failures" -eq 0 ]
