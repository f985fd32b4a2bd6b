#!/usr/bin/env bash
# Configures and builds everything in Release into ./build (or $TONEWELL_BUILD_DIR).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

# ccache survives between runs on one machine; make it hit across clone folders.
export CCACHE_BASEDIR="$(dirname "$root")"
export CCACHE_SLOPPINESS="time_macros,pch_defines,include_file_mtime,include_file_ctime"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
cmake --build "$build" -j "$(nproc)"
