#!/usr/bin/env bash
# Where a cold build's time goes: builds one commit from a clean clone with an empty
# compiler cache, recording each compile and link step's CPU seconds (scripts/step-cpu.sh),
# and prints the number of build steps, the CPU seconds per part of the tree (test
# programs, product code, sanitizer builds, JUCE, benchmarks) and the slowest steps.
# CPU seconds add up the same on a busy machine; for CI's wall time see scripts/ci-time.sh.
# Usage: build-cost.sh [-c CPU_LIST] [-j JOBS] [-o FOLDER] [--keep] [COMMIT]
#        build-cost.sh --report WORK_FOLDER
#   -c CPU_LIST  pin the build to these cores (taskset's list; default 2-11)
#   -j JOBS      parallel steps (default: the number of those cores)
#   -o FOLDER    where the work folder goes (default: beside this checkout)
#   --keep       keep the build folder (else only the logs are kept)
#   COMMIT       what to build (default HEAD of this checkout)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

# report <work folder>: the summary of a recorded build.
report() {
    local work="$1"
    echo "== build of $(cat "$work/commit") on cores $(cat "$work/cpus")"
    echo "steps: $(sed -n 's/^\[[0-9]*\/\([0-9]*\)\].*/\1/p' "$work/build.log" | tail -n 1)" \
         "(compile and link steps recorded: $(wc -l < "$work/steps.tsv"))"
    echo "wall: $(cat "$work/wall") s"
    echo "-- CPU seconds per part"
    awk -F'\t' '
        function part(o) {
            if (o ~ /(asan|tsan|ubsan|Asan|Tsan|sanitized)/) return "sanitizer builds"
            if (o ~ /(^|\/)bench\//) return "benchmarks"
            if (o ~ /(juce_shared|tw_juce_pch|tw_juce_opengl)\.dir|\/usr\/share\/juce\/modules\/|juce_(lv2|vst3)_helper/) return "JUCE"
            if (o ~ /(^|\/)tests\//) return "test programs"
            return "product code"
        }
        { p = part($2); cpu[p] += $1; n[p]++; if ($2 ~ /\.(o|gch)$/) comp[p] += $1; all += $1 }
        END {
            for (p in cpu) printf "%9.0f s  %5d steps  (%6.0f s compiling)  %s\n", cpu[p], n[p], comp[p], p
            printf "%9.0f s  total\n", all
        }' "$work/steps.tsv" | sort -rn
    echo "-- fifteen slowest steps (CPU seconds)"
    sort -t$'\t' -k1,1 -rn "$work/steps.tsv" | head -n 15 | awk -F'\t' '{ printf "%8.1f s  %s\n", $1, $2 }'
}

cpus="2-11"
jobs=""
keep=0
parent="$(dirname "$root")"
commit=HEAD
while [ $# -gt 0 ]; do
    case "$1" in
        -c) cpus="$2"; shift 2 ;;
        -j) jobs="$2"; shift 2 ;;
        -o) parent="$2"; shift 2 ;;
        --keep) keep=1; shift ;;
        --report) report "$2"; exit 0 ;;
        -*) echo "build-cost.sh: unknown option $1" >&2; exit 2 ;;
        *) commit="$1"; shift ;;
    esac
done
[ -n "$jobs" ] || jobs="$(taskset -c "$cpus" nproc)"
sha="$(git -C "$root" rev-parse --short "$commit")"

work="$parent/build-cost-$sha-$(date +%Y%m%d-%H%M%S)"
tree="$work/tree"
mkdir -p "$work"
echo "$sha" > "$work/commit"
echo "$cpus" > "$work/cpus"
git clone -q --no-local "$root" "$tree"
git -C "$tree" checkout -q "$sha"
[ -d "$root/.cache/fonts" ] && mkdir -p "$tree/.cache" && cp -r "$root/.cache/fonts" "$tree/.cache/"

launcher="$root/scripts/step-cpu.sh"
export TONEWELL_STEP_LOG="$work/steps.tsv"
export CCACHE_DISABLE=1
: > "$TONEWELL_STEP_LOG"
start=$(date +%s)
taskset -c "$cpus" cmake -S "$tree" -B "$tree/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_C_COMPILER_LAUNCHER="$launcher" -DCMAKE_CXX_COMPILER_LAUNCHER="$launcher" \
    -DCMAKE_C_LINKER_LAUNCHER="$launcher" -DCMAKE_CXX_LINKER_LAUNCHER="$launcher" > "$work/build.log" 2>&1
taskset -c "$cpus" cmake --build "$tree/build" -j "$jobs" >> "$work/build.log" 2>&1
echo $(( $(date +%s) - start )) > "$work/wall"
cp "$tree/build/.ninja_log" "$work/ninja_log"
[ "$keep" -eq 1 ] || rm -rf "$tree"
report "$work" | tee "$work/summary.txt"
echo "logs: $work"
