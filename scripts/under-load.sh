#!/usr/bin/env bash
# Runs the tests of a build tree a number of rounds beside busy-loop processes, as a busy
# CI machine would, and prints every test that failed in any round with how often. The
# tests and their display (Xvfb) are pinned to one set of cores; one busy loop is pinned to
# each core of another set (by default every core of the tests' set but the first two).
# Usage: under-load.sh [-n ROUNDS] [-c CPU_LIST] [-l CPU_LIST|none] [-j JOBS] [-b BUILD_DIR]
#                      [-o LOG_DIR] [-- CTEST_ARGS...]
#   -n ROUNDS   how many runs of the tests (default 3)
#   -c CPU_LIST cores the tests run on, taskset's list (default 0-5)
#   -l CPU_LIST cores kept busy, one loop each; "none" for no load (default: -c but its first two)
#   -j JOBS     tests side by side (default: how many cores -c names)
#   -b DIR      build tree (default ./build of this checkout, or $TONEWELL_BUILD_DIR)
#   -o DIR      where each round's ctest output is kept (default a new temporary folder)
#   CTEST_ARGS  passed on to ctest, e.g. -L LABEL or -R REGEX
# A test that failed because JACK's machine-wide servers were all taken is marked so: rerun it.
# Exit status: 0 when every round passed, 1 when a test failed, 2 on a usage error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

rounds=3
cpus="0-5"
load=""
jobs=""
build="${TONEWELL_BUILD_DIR:-$root/build}"
logs=""
ctest_args=()
while [ $# -gt 0 ]; do
    case "$1" in
        -n) rounds="$2"; shift 2 ;;
        -c) cpus="$2"; shift 2 ;;
        -l) load="$2"; shift 2 ;;
        -j) jobs="$2"; shift 2 ;;
        -b) build="$2"; shift 2 ;;
        -o) logs="$2"; shift 2 ;;
        --) shift; ctest_args=("$@"); break ;;
        *) echo "under-load.sh: unknown argument $1" >&2; exit 2 ;;
    esac
done

# Every core a taskset list names, one a line ("0-2,5" gives 0 1 2 5).
expand_cpus() {
    local part
    local IFS=,
    for part in $1; do
        case "$part" in
            *[!0-9-]*|'') echo "under-load.sh: not a core list: $1" >&2; return 2 ;;
            *-*) seq "${part%-*}" "${part#*-}" ;;
            *) echo "$part" ;;
        esac
    done
}

is_count() { case "$1" in ''|*[!0-9]*|0) return 1 ;; *) return 0 ;; esac; }

test_cores=$(expand_cpus "$cpus") || exit 2
if [ -z "$load" ]; then
    load_cores=$(echo "$test_cores" | sed 1,2d)
elif [ "$load" = none ]; then
    load_cores=""
else
    load_cores=$(expand_cpus "$load") || exit 2
fi
[ -n "$jobs" ] || jobs=$(echo "$test_cores" | wc -l)
is_count "$rounds" || { echo "under-load.sh: -n needs a positive number, not '$rounds'" >&2; exit 2; }
is_count "$jobs" || { echo "under-load.sh: -j needs a positive number, not '$jobs'" >&2; exit 2; }
[ -f "$build/CTestTestfile.cmake" ] || { echo "under-load.sh: $build is not a build tree with tests" >&2; exit 2; }
[ -n "$logs" ] || logs=$(mktemp -d "${TMPDIR:-/tmp}/under-load.XXXXXX")
mkdir -p "$logs"

loops=()
stop_load() {
    local pid
    for pid in "${loops[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${loops[@]}"; do
        wait "$pid" 2>/dev/null || true
    done
    loops=()
}
trap stop_load EXIT
trap 'exit 130' INT TERM

for core in $load_cores; do
    taskset -c "$core" bash -c 'while :; do :; done' &
    loops+=("$!")
done

echo "tests on cores $cpus ($jobs side by side); busy loops on: ${load_cores:-none}" | tr '\n' ' '
echo
echo "build tree $build; logs in $logs"

# Each test process keeps its files in a temporary folder of its own (see test.sh).
unset TONEWELL_APP_SUPPORT
failed_rounds=0
: > "$logs/failed.txt"
for ((round = 1; round <= rounds; ++round)); do
    out="$logs/round-$round.log"
    start=$(date +%s)
    status=0
    taskset -c "$cpus" xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" \
        ctest --test-dir "$build" -j "$jobs" --output-on-failure "${ctest_args[@]}" > "$out" 2>&1 || status=$?
    # ctest lists each failed test as "<tab>  <n> - <name> (<why>)" under "The following tests FAILED:".
    sed -n '/^The following tests FAILED:/,$ s/^[[:space:]]*[0-9]* - \(.*\) (\(.*\))$/\1 (\2)/p' "$out" |
        while IFS= read -r failed; do
            # JACK allows eight servers machine-wide: a test that found them all taken failed
            # from what else runs on the machine, not from its own code.
            name="${failed% (*}"
            if awk -v t="$name" '/Test +#[0-9]+:/ && index($0, " " t " ") { p = 1; next }
                                 p && (/^ *Start +[0-9]+:/ || /Test +#[0-9]+:/) { exit }
                                 p && /Too many servers already active/ { found = 1; exit }
                                 END { exit ! found }' "$out"; then
                echo "${failed%)}, JACK: too many servers)"
            else
                echo "$failed"
            fi
        done > "$logs/round-$round.failed"
    summary=$(grep -E '^[0-9]+% tests passed' "$out" | tail -n 1 || true)
    echo "round $round: ${summary:-no ctest summary (exit $status)}; $(( $(date +%s) - start )) s"
    if [ "$status" -ne 0 ]; then
        failed_rounds=$((failed_rounds + 1))
        # A round that failed without naming a test still counts.
        [ -s "$logs/round-$round.failed" ] || echo "(ctest itself, exit $status)" > "$logs/round-$round.failed"
    fi
    cat "$logs/round-$round.failed" >> "$logs/failed.txt"
done

echo "== $failed_rounds of $rounds rounds failed"
if [ -s "$logs/failed.txt" ]; then
    echo "-- times failed, test (why)"
    sort "$logs/failed.txt" | uniq -c | sort -rn
fi
[ "$failed_rounds" -eq 0 ]
