#!/usr/bin/env bash
# Installs everything, builds and runs all tests (headless, under Xvfb).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
start=$(date +%s)
"$root/scripts/build.sh"
echo "build: $(( $(date +%s) - start )) s"

start=$(date +%s)
# Every test process keeps settings and user data in a temporary folder of its own
# (the JUCE test main makes one), so tests running side by side never share files.
unset TONEWELL_APP_SUPPORT
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    ctest --test-dir "$build" -j "$(nproc)" --output-on-failure
echo "tests: $(( $(date +%s) - start )) s"
