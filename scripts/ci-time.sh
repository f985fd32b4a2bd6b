#!/usr/bin/env bash
# Measures what CI pays: a cold and then a warm `.ci/run` of one commit, each in a clean
# clone, pinned to N cores with taskset. Cold: an empty compiler cache of its own. Warm:
# a second clone with the cache the cold run filled. Prints build and test seconds, the ten
# slowest compile steps and the ten slowest tests of each run, and keeps the logs and the
# list of tests that passed in the work folder.
# Usage: ci-time.sh [-n CORES | -c CPU_LIST] [--cold-only | --warm-only DIR] [COMMIT]
#   -n CORES    pin to the first CORES cores (default 2)
#   -c CPU_LIST pin to these cores (taskset's list, e.g. 0,1 or 6-7)
#   --cold-only skip the warm run
#   --warm-only DIR  only the warm run, with the cache an earlier run left in its work folder DIR
#   COMMIT      what to measure (default HEAD of this checkout)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

cores=2
cpus=""
cold=1
warm=1
work=""
commit=HEAD
while [ $# -gt 0 ]; do
    case "$1" in
        -n) cores="$2"; shift 2 ;;
        -c) cpus="$2"; shift 2 ;;
        --cold-only) warm=0; shift ;;
        --warm-only) cold=0; work="$2"; shift 2 ;;
        -*) echo "ci-time.sh: unknown option $1" >&2; exit 2 ;;
        *) commit="$1"; shift ;;
    esac
done
[ -n "$cpus" ] || cpus="0-$((cores - 1))"
sha="$(git -C "$root" rev-parse --short "$commit")"

# The clone sits in a folder of its own beside this checkout, with the shared folder the
# tests read (../shared) linked in, as CI has it.
if [ -z "$work" ]; then
    work="$(dirname "$root")/ci-time-$sha-$(date +%Y%m%d-%H%M%S)"
    mkdir -p "$work"
    [ -e "$(dirname "$root")/shared" ] && ln -s "$(cd "$(dirname "$root")/shared" && pwd)" "$work/shared"
fi
[ -d "$work/ccache" ] || [ "$cold" -eq 1 ] || { echo "ci-time.sh: $work has no cache of an earlier run" >&2; exit 2; }
export CCACHE_DIR="$work/ccache"
unset CCACHE_DISABLE TONEWELL_BUILD_DIR TONEWELL_JOBS

slowest_steps() {
    # .ninja_log: start, end (ms), mtime, output, hash; a step rebuilt later is listed again.
    awk -F'\t' 'NR > 1 { t[$4] = $2 - $1 } END { for (o in t) printf "%8.1f s  %s\n", t[o] / 1000, o }' \
        "$1/build/.ninja_log" | sort -rn | sed -n 1,10p
}

slowest_tests() {
    # CTestCostData.txt: name, runs, average seconds (the last run's for a single run).
    awk '/^---/ { exit } NF == 3 { printf "%8.1f s  %s\n", $3, $1 }' \
        "$1/build/Testing/Temporary/CTestCostData.txt" | sort -rn | sed -n 1,10p
}

run_once() {
    local kind="$1" tree="$work/$1"
    rm -rf "$tree"
    git clone -q --no-local "$root" "$tree"
    git -C "$tree" checkout -q "$sha"
    # The face font setup would fetch; this checkout's copy is the same file.
    [ -d "$root/.cache/fonts" ] && mkdir -p "$tree/.cache" && cp -r "$root/.cache/fonts" "$tree/.cache/"
    local start end status=0
    start=$(date +%s)
    (cd "$tree" && taskset -c "$cpus" bash .ci/run) > "$work/$kind.log" 2>&1 || status=$?
    end=$(date +%s)
    local build tests passed
    build=$(sed -n 's/^build: \([0-9]*\) s$/\1/p' "$work/$kind.log" | tail -n 1)
    # test.sh prints its own line only when every test passed; ctest's total is there either way.
    tests=$(sed -n 's/^Total Test time (real) = *\([0-9.]*\) sec$/\1/p' "$work/$kind.log" | tail -n 1)
    passed=$(grep -E '^[0-9]+% tests passed' "$work/$kind.log" | tail -n 1 || true)
    ctest --test-dir "$tree/build" -N 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: //p' | sort > "$work/$kind.tests"
    echo "== $kind .ci/run of $sha on cores $cpus ($(taskset -c "$cpus" nproc) of them)"
    echo "total $((end - start)) s; build ${build:-?} s; tests ${tests:-?} s; exit $status"
    echo "${passed:-no test summary}; $(wc -l < "$work/$kind.tests") tests listed ($work/$kind.tests)"
    echo "-- ten slowest compile steps"
    slowest_steps "$tree"
    echo "-- ten slowest tests"
    [ -f "$tree/build/Testing/Temporary/CTestCostData.txt" ] && slowest_tests "$tree"
    echo
}

{
    [ "$cold" -eq 1 ] && run_once cold
    [ "$warm" -eq 1 ] && run_once warm
    true
} | tee -a "$work/summary.txt"
echo "logs and lists: $work"
