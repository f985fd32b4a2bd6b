#!/usr/bin/env bash
# Installs everything, builds what the rig program needs (the program and the plug-ins,
# no tests or benchmarks) and starts the rig program Tonewell. TONEWELL_JOBS sets the
# number of compile jobs. Arguments go to the program.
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
exec "$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell" "$@"
