#!/usr/bin/env bash
# What Ardour shows of the LV2 plug-ins: runs ArdourReadsValues.lua in ardour-lua on the
# dummy audio back end (no JACK). Skipped (exit 77) when Ardour 7 is not installed.
# Usage: ArdourValuesTest.sh <script.lua> <bundle folder>... -- <plug-in URI>...
set -uo pipefail
script="$1"; shift
ardour="$(command -v ardour7-lua || command -v ardour-lua || true)"
if [ -z "$ardour" ]; then
    echo "SKIP: ardour7-lua is not installed"
    exit 77
fi
paths=(); uris=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do paths+=("$(dirname "$1")"); shift; done
shift
uris=("$@")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Ardour keeps its settings and caches under the user's folders: a scratch home instead.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
mkdir -p "$HOME"
export LV2_PATH="$(IFS=:; echo "${paths[*]}")"

output="$(timeout 50 "$ardour" "$script" "$work/session" "${uris[@]}" 2>&1)"
status=$?
echo "$output" | grep -v '^\[WARNING\]' || true
if [ $status -ne 0 ] || ! echo "$output" | grep -qx PASS; then
    echo "FAIL: ardour-lua exited with $status"
    exit 1
fi
