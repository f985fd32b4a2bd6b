#!/usr/bin/env bash
# Builds the processor's thread tests under ThreadSanitizer in a build folder of its own and
# runs them: the tests of a host's threads meeting the processor's (processor_threads_tsan)
# and fresh instances prepared on a host's thread while the message thread ticks
# (latency_impulse_tsan). CI runs processor_threads_tsan only; the rest would take it past
# its time. A race fails a test through the exit code; the suppressions
# (tests/processor/threads_tsan.supp) name only races inside JUCE that are not ours.
# Usage: tsan.sh [-j JOBS] [-b BUILD_DIR] [-DNAME=VALUE...] [-- GTEST_ARGS...]
#   -j JOBS   compile jobs (default 4)
#   -b DIR    build folder (default ./build-tsan of this checkout)
#   -D...     passed to the configure step
#   GTEST_ARGS passed to every test program, e.g. --gtest_repeat=20
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tsan"
jobs=4
gtest_args=()
configure=()
while [ $# -gt 0 ]; do
    case "$1" in
        -j) jobs="$2"; shift 2 ;;
        -b) build="$2"; shift 2 ;;
        -D*) configure+=("$1"); shift ;;
        --) shift; gtest_args=("$@"); break ;;
        *) echo "tsan.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

programs=(processor_threads_tsan latency_impulse_tsan)
TONEWELL_BUILD_DIR="$build" "$root/scripts/build.sh" -j "$jobs" -DTONEWELL_TSAN_THREADS=ON "${configure[@]}" "${programs[@]}"

export TSAN_OPTIONS="suppressions=$root/tests/processor/threads_tsan.supp halt_on_error=0 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
unset TONEWELL_APP_SUPPORT
failed=0
for program in "${programs[@]}"; do
    echo "== $program"
    if ! xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$build/tests/processor/$program" "${gtest_args[@]}"; then
        echo "tsan.sh: $program FAILED" >&2
        failed=1
    fi
done
exit "$failed"
