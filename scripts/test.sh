#!/usr/bin/env bash
# Installs everything, builds everything (program, plug-ins, tests, benchmarks) and runs
# all tests (headless, under Xvfb). TONEWELL_JOBS sets the number of compile jobs (default: every processor).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"
jobs="${TONEWELL_JOBS:-$(nproc)}"

"$root/scripts/setup.sh"
start=$(date +%s)
"$root/scripts/build.sh" -j "$jobs"
echo "build: $(( $(date +%s) - start )) s"

start=$(date +%s)
# Many tests spend most of their time waiting on what they drive (Ardour, a plug-in's
# message thread, a program starting or playing in real time): twice as many tests as
# cores keep the cores busy. Past eight cores a few more are enough.
test_jobs=$(( jobs * 2 < jobs + 8 ? jobs * 2 : jobs + 8 ))
# Every test process keeps settings and user data in a temporary folder of its own
# (the JUCE test main makes one), so tests running side by side never share files.
unset TONEWELL_APP_SUPPORT
xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
    ctest --test-dir "$build" -j "$test_jobs" --output-on-failure
echo "tests: $(( $(date +%s) - start )) s"
