#!/usr/bin/env bash
# Runs scripts/setup.sh against stub package tools that only record what they are asked,
# as root and as a plain user, with one package missing and with none missing, and
# checks the exact install commands. Nothing is installed.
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
# apt-get and sudo: write their words (and apt's front end) to the log, one call a line.
cat > "$stubs/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $* [${DEBIAN_FRONTEND:-interactive}]" >> "$STUB_LOG"
STUB
cat > "$stubs/sudo" <<'STUB'
#!/usr/bin/env bash
echo "sudo $*" >> "$STUB_LOG"
STUB
chmod +x "$stubs"/*

failures=0
# check <name> <uid> <missing packages> <expected log>
check() {
    local name="$1" uid="$2" missing="$3" expected="$4"
    local log="$work/$name.log" status=0
    : > "$log"
    STUB_UID="$uid" STUB_MISSING="$missing" STUB_LOG="$log" PATH="$stubs:$PATH" \
        bash "$setup" > "$work/$name.out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: setup.sh ended with $status"; cat "$work/$name.out"
        failures=$((failures + 1))
    elif [ "$(cat "$log")" != "$expected" ]; then
        echo "FAIL $name: expected"; echo "$expected"; echo "got"; cat "$log"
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

[ "$failures" -eq 0 ]
