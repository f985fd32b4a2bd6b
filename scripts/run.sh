#!/usr/bin/env bash
# Installs the packages the build needs, builds the programs (the rig program, the five amp
# programs, the plug-ins and the amps' face art; no tests or benchmarks) and starts the rig
# program Tonewell, or the amp program named first (MossdenAmp, BrassLarkAmp, TinFinchAmp,
# CopperWrenAmp, MorrowgateAmp), from the build folder. It installs none of them: that is
# `cmake --install <build>` (or with `--prefix ~/.local` for one user; see the README).
# TONEWELL_JOBS sets the number of compile jobs. Further arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" -j "${TONEWELL_JOBS:-$(nproc)}" programs
# The programs of the build folder play with the face art the build drew, unless
# TONEWELL_FACTORY_DIR names another factory folder.
export TONEWELL_FACTORY_DIR="${TONEWELL_FACTORY_DIR:-$build/factory}"
echo "run.sh: starting from $build, nothing installed (to install: cmake --install $build," \
     "or add --prefix ~/.local for you alone)" >&2
case "${1:-}" in
    MossdenAmp | BrassLarkAmp | TinFinchAmp | CopperWrenAmp | MorrowgateAmp)
        program="$1"
        shift
        exec "$build/src/apps/${program}Program_artefacts/Release/Standalone/$program" "$@"
        ;;
esac
exec "$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell" "$@"
