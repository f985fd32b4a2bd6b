#!/usr/bin/env bash
# Installs everything, builds what the rig program needs (the program and the plug-ins,
# no tests or benchmarks) and starts the rig program Tonewell. TONEWELL_JOBS sets the
# number of compile jobs. Arguments go to the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh" -j "${TONEWELL_JOBS:-$(nproc)}" programs
exec "$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell" "$@"
