#!/usr/bin/env bash
# Installs everything, builds the programs (the rig program, the five amp programs and the
# plug-ins; no tests or benchmarks) and starts the rig program Tonewell, or the amp program
# named first (MossdenAmp, BrassLarkAmp, TinFinchAmp, CopperWrenAmp, MorrowgateAmp).
# TONEWELL_JOBS sets the number of compile jobs. Further arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" -j "${TONEWELL_JOBS:-$(nproc)}" programs
# The amp products read their face art from the factory folder; until it is installed
# (cmake --install), the copy the build drew serves.
if [ -z "${TONEWELL_FACTORY_DIR:-}" ] && [ ! -d /usr/local/share/quarrybell/Faces ]; then
    export TONEWELL_FACTORY_DIR="$build/factory"
fi
case "${1:-}" in
    MossdenAmp | BrassLarkAmp | TinFinchAmp | CopperWrenAmp | MorrowgateAmp)
        program="$1"
        shift
        exec "$build/src/apps/${program}Program_artefacts/Release/Standalone/$program" "$@"
        ;;
esac
exec "$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell" "$@"
