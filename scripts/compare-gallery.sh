#!/usr/bin/env bash
# Compares two gallery folders (as tonewell_gallery renders them) pixel for pixel.
# Usage: compare-gallery.sh [--again AGAIN_DIR] BEFORE_DIR AFTER_DIR
# Every PNG of either folder must be in both, with the same size and the same pixels.
# Prints each picture that differs (and by how many pixels) and exits 1 if any does;
# prints "N pictures identical" and exits 0 otherwise. Needs ImageMagick.
# Some pictures show what changes from run to run (load readings, the time of an update
# check, meters fed by a running chain). AGAIN_DIR is a second gallery of the same build
# as BEFORE_DIR: a picture that differs between those two is listed as varying between
# runs and left out of the verdict. Render both with the same TONEWELL_APP_SUPPORT folder,
# since some pictures print its path.
set -uo pipefail

again=""
if [ "${1:-}" = "--again" ]; then
    again="${2:-}"
    shift 2 || true
    [ -d "$again" ] || { echo "compare-gallery: --again needs a gallery folder" >&2; exit 2; }
fi
if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 [--again AGAIN_DIR] BEFORE_DIR AFTER_DIR (gallery folders)" >&2
    exit 2
fi
command -v compare >/dev/null || { echo "compare-gallery: ImageMagick's compare is missing" >&2; exit 2; }

before="$1"
after="$2"
differing=0
same=0
varying=0

list_pngs() { (cd "$1" && find . -type f -name '*.png' | sed 's|^\./||' | LC_ALL=C sort); }

# Prints nothing when the two pictures are the same size with the same pixels, else why not.
difference() {
    local size_a size_b pixels
    size_a="$(identify -format '%wx%h' "$1" 2>/dev/null)"
    size_b="$(identify -format '%wx%h' "$2" 2>/dev/null)"
    if [ -z "$size_a" ] || [ "$size_a" != "$size_b" ]; then
        echo "size differs ($size_a before, $size_b after)"
        return
    fi
    # AE: the number of pixels that differ at all (no fuzz), alpha included.
    pixels="$(compare -metric AE "$1" "$2" null: 2>&1 >/dev/null)"
    [ "$pixels" = "0" ] || echo "pixels differ ($pixels)"
}

while IFS= read -r name; do
    if [ ! -f "$after/$name" ]; then
        echo "missing after: $name"
        differing=$((differing + 1))
        continue
    fi
    why="$(difference "$before/$name" "$after/$name")"
    if [ -z "$why" ]; then
        same=$((same + 1))
    elif [ -n "$again" ] && [ -f "$again/$name" ] && [ -n "$(difference "$before/$name" "$again/$name")" ]; then
        echo "varies between runs: $name ($why)"
        varying=$((varying + 1))
    else
        echo "$why: $name"
        differing=$((differing + 1))
    fi
done < <(list_pngs "$before")

while IFS= read -r name; do
    [ -f "$before/$name" ] || { echo "new after: $name"; differing=$((differing + 1)); }
done < <(list_pngs "$after")

if [ "$differing" -ne 0 ]; then
    echo "$differing pictures differ, $same identical, $varying varying between runs"
    exit 1
fi
if [ "$same" -eq 0 ]; then
    echo "compare-gallery: no pictures in $before" >&2
    exit 2
fi
echo "$same pictures identical, $varying varying between runs"
