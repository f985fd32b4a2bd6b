#!/usr/bin/env bash
# Installs everything, builds everything (program, plug-ins, tests, benchmarks) and runs
# all tests (headless, under Xvfb). TONEWELL_JOBS sets the number of compile jobs; the tests
# run one more than that side by side.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"
jobs="${TONEWELL_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"
start=$(date +%s)
"$root/scripts/build.sh" -j "$jobs"
echo "build: $(( $(date +%s) - start )) s"

# Part of the time a test waits on a server, a host or a window it started; with one more
# test than compile jobs the cores stay busy (on two cores the tests used 160 % of them).
# (build.sh has checked that the job count is a number.)
test_jobs=$(( jobs + 1 ))
start=$(date +%s)
# Every test process keeps settings and user data in a temporary folder of its own
# (the JUCE test main makes one), so tests running side by side never share files.
unset TONEWELL_APP_SUPPORT
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    ctest --test-dir "$build" -j "$test_jobs" --output-on-failure
echo "tests: $(( $(date +%s) - start )) s"
