#!/usr/bin/env bash
# Installs everything, builds everything (program, plug-ins, tests, benchmarks) and runs
# all tests (headless, under Xvfb). TONEWELL_JOBS sets the number of compile and test jobs.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"
jobs="${TONEWELL_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"
start=$(date +%s)
"$root/scripts/build.sh" -j "$jobs"
echo "build: $(( $(date +%s) - start )) s"

start=$(date +%s)
# Every test process keeps settings and user data in a temporary folder of its own
# (the JUCE test main makes one), so tests running side by side never share files.
unset TONEWELL_APP_SUPPORT
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    ctest --test-dir "$build" -j "$jobs" --output-on-failure
echo "tests: $(( $(date +%s) - start )) s"
