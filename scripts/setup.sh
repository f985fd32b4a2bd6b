#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Idempotent and non-interactive; run as root (or with sudo available).
set -euo pipefail

packages=(
    build-essential cmake ninja-build lld ccache pkg-config git
    juce-modules-source
    libeigen3-dev nlohmann-json3-dev libfftw3-dev libwebp-dev libpng-dev libjpeg-dev libopusfile-dev
    libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev libfreetype-dev libgl1-mesa-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth jackd2 lilv-utils jalv sordi lv2-dev valgrind fonts-dejavu-core openssl
)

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
