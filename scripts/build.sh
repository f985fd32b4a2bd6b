#!/usr/bin/env bash
# Configures in Release into ./build (or $TONEWELL_BUILD_DIR) and builds.
# Usage: build.sh [-j JOBS] [-DNAME=VALUE...] [TARGET...]
#   -j JOBS   parallel compile jobs (default: every processor)
#   -D...     passed to the configure step
#   TARGET    what to build (default: everything, tests and benchmarks included)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

jobs="$(nproc)"
configure=()
targets=()
while [ $# -gt 0 ]; do
    case "$1" in
        -j|--jobs) [ $# -ge 2 ] || { echo "build.sh: $1 needs a number" >&2; exit 2; }
                   jobs="$2"; shift 2 ;;
        -j*) jobs="${1#-j}"; shift ;;
        --jobs=*) jobs="${1#--jobs=}"; shift ;;
        -D*) configure+=("$1"); shift ;;
        -*) echo "build.sh: unknown option $1" >&2; exit 2 ;;
        *) targets+=("$1"); shift ;;
    esac
done
case "$jobs" in
    ''|*[!0-9]*|0) echo "build.sh: the job count must be a positive number, not '$jobs'" >&2; exit 2 ;;
esac

# ccache survives between runs on one machine; make it hit across clone folders.
export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_SLOPPINESS="time_macros,pch_defines,include_file_mtime,include_file_ctime"
# Objects with debug information (the sanitizer builds) would hash the build folder too;
# their debug information names it relative instead (TONEWELL_DEBUG_INFO).
export CCACHE_NOHASHDIR=1

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${configure[@]}"
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build" -j "$jobs"
else
    cmake --build "$build" -j "$jobs" --target "${targets[@]}"
fi
