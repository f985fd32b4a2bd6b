#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Idempotent and non-interactive; run as root (or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake ninja-build lld ccache pkg-config git
    # The installed plug-ins and programs are linked with packed relocations (lld 15 or newer).
    lld-16
    juce-modules-source
    libeigen3-dev nlohmann-json3-dev libfftw3-dev libwebp-dev libpng-dev libjpeg-dev libopusfile-dev
    libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev libfreetype-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth x11-utils jackd2 lilv-utils jalv sordi lv2-dev valgrind fonts-dejavu-core openssl
    # The plug-in tests play every product in Ardour itself, headless (its Lua session tool).
    ardour
    # A test whose program hangs shows where its threads stood, and knows libjack's own hang.
    gdb
)

# npm fetches the amp faces' font from its registry; a machine that has one already keeps it.
command -v npm >/dev/null 2>&1 || packages+=(npm)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
    # As root apt runs directly; otherwise through sudo, keeping the environment so
    # the non-interactive front end reaches apt.
    as_root=()
    [ "$(id -u)" -ne 0 ] && as_root=(sudo -E)
    export DEBIAN_FRONTEND=noninteractive   # jackd2 asks a debconf question otherwise
    "${as_root[@]}" apt-get update -q
    "${as_root[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The amp faces' typeface: Michroma (SIL Open Font License 1.1) from the npm registry's
# @fontsource/michroma package, pinned by version and checksum and kept unmodified with its
# licence in .cache/fonts/michroma (the build embeds it; without it the faces use the rig's
# font). A failed fetch is reported and does not stop the setup.
fetch_face_font() {
    local root dest version tarball sum work
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    dest="$root/.cache/fonts/michroma"
    version="5.3.0"
    tarball="fontsource-michroma-$version.tgz"
    sum="f6c6c60fb7a4d611afab44e680d3c56ee23793bab05d5759fb3083b131c3191210a9f62ba585b01187301f67f33adbe7f2e886ab302827bdafb85137bff84376"
    [ -s "$dest/michroma-latin-400-normal.woff" ] && [ -s "$dest/LICENSE" ] && return 0
    work="$(mktemp -d)"
    if command -v npm >/dev/null 2>&1; then
        (cd "$work" && npm pack --silent "@fontsource/michroma@$version" >/dev/null) || true
    fi
    if [ -s "$work/$tarball" ] && echo "$sum  $work/$tarball" | sha512sum -c --status -; then
        tar -xzf "$work/$tarball" -C "$work" package/LICENSE package/files/michroma-latin-400-normal.woff
        if grep -q "SIL OPEN FONT LICENSE" "$work/package/LICENSE"; then
            mkdir -p "$dest"
            cp "$work/package/files/michroma-latin-400-normal.woff" "$work/package/LICENSE" "$dest/"
        else
            echo "setup: the Michroma package carries no SIL Open Font License; not used" >&2
        fi
    else
        echo "setup: could not fetch the Michroma font (npm, checksum); the amp faces will use the rig's font" >&2
    fi
    rm -rf "$work"
}
fetch_face_font

# Optional: the peers the hosting and chain benchmarks measure the products against
# (bench/hosting, bench/processor; each is skipped there when absent): guitarix's LV2 amp and
# cabinet, mda's Combo and ZamTube. Each is installed on its own, so one that cannot be
# installed neither keeps the others out nor stops the setup.
install_bench_peers() {
    local as_root=() peer
    [ "$(id -u)" -ne 0 ] && as_root=(sudo -E)
    for peer in guitarix-lv2 mda-lv2 zam-plugins; do
        dpkg-query -W -f='${Status}' "$peer" 2>/dev/null | grep -q "install ok installed" && continue
        DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q --no-install-recommends "$peer" >/dev/null 2>&1 \
            || echo "setup: $peer (an optional benchmark peer) could not be installed" >&2
    done
}
install_bench_peers
