#!/usr/bin/env bash
# Builds the thread tests under ThreadSanitizer in a build folder of its own and runs them:
# the tests of a host's threads meeting the processor's (processor_threads_tsan), fresh
# instances prepared on a host's thread while the message thread ticks
# (latency_impulse_tsan), and the rig's plug-ins, built instrumented with an instrumented
# JUCE, hosted in both formats by instrumented hosting tests: loading, audio and offline
# renders, fresh instances' latency (plugin_hosting_tsan), track layouts, values and saves
# right after a change (plugin_host_facing_tsan) and the validator's sequence
# (plugin_validator_tsan). CI runs processor_threads_tsan only; the rest would take it past
# its time. A race fails a test through the exit code; the suppressions
# (tests/processor/threads_tsan.supp, tests/au/hosting_tsan.supp) name only races inside
# JUCE or the system's libraries that are not ours.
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

# Each program with its test folder.
programs=(processor/processor_threads_tsan processor/latency_impulse_tsan au/plugin_hosting_tsan
          au/plugin_host_facing_tsan au/plugin_validator_tsan)
TONEWELL_BUILD_DIR="$build" "$root/scripts/build.sh" -j "$jobs" -DTONEWELL_TSAN_THREADS=ON "${configure[@]}" \
    "${programs[@]##*/}"

declare -A suppressions=([processor]=tests/processor/threads_tsan.supp [au]=tests/au/hosting_tsan.supp)
# A longer history keeps the earlier access's stack, which a suppression may name.
tsan_options="halt_on_error=0 second_deadlock_stack=1 history_size=4"
# The sanitizer's own symbolizer loses a plug-in's names once the host has loaded its
# library a second time, and a suppression then matches nothing.
if symbolizer="$(command -v llvm-symbolizer)"; then
    tsan_options="$tsan_options external_symbolizer_path=$symbolizer"
fi
tsan_options="$tsan_options ${TSAN_OPTIONS:-}"
unset TONEWELL_APP_SUPPORT
failed=0
for program in "${programs[@]}"; do
    echo "== ${program##*/}"
    export TSAN_OPTIONS="suppressions=$root/${suppressions[${program%%/*}]} $tsan_options"
    if ! xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$build/tests/$program" "${gtest_args[@]}"; then
        echo "tsan.sh: ${program##*/} FAILED" >&2
        failed=1
    fi
done
exit "$failed"
