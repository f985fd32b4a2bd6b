#!/usr/bin/env bash
# Installs everything, builds, and starts the rig program Tonewell.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TONEWELL_BUILD_DIR:-$root/build}"

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
exec "$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell" "$@"
