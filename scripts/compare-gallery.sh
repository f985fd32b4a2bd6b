#!/usr/bin/env bash
# Compares two gallery folders (as tonewell_gallery renders them) pixel for pixel.
# Usage: compare-gallery.sh BEFORE_DIR AFTER_DIR
# Every PNG of either folder must be in both, with the same size and the same pixels.
# Prints each picture that differs (and by how many pixels) and exits 1 if any does;
# prints "N pictures identical" and exits 0 otherwise. Needs ImageMagick's compare.
set -uo pipefail

if [ $# -ne 2 ] || [ ! -d "$1" ] || [ ! -d "$2" ]; then
    echo "usage: $0 BEFORE_DIR AFTER_DIR (two gallery folders)" >&2
    exit 2
fi
command -v compare >/dev/null || { echo "compare-gallery: ImageMagick's compare is missing" >&2; exit 2; }

before="$1"
after="$2"
differing=0
same=0

list_pngs() { (cd "$1" && find . -type f -name '*.png' | sed 's|^\./||' | LC_ALL=C sort); }

while IFS= read -r name; do
    if [ ! -f "$after/$name" ]; then
        echo "missing after: $name"
        differing=$((differing + 1))
        continue
    fi
    size_before="$(identify -format '%wx%h' "$before/$name" 2>/dev/null)"
    size_after="$(identify -format '%wx%h' "$after/$name" 2>/dev/null)"
    if [ -z "$size_before" ] || [ "$size_before" != "$size_after" ]; then
        echo "size differs: $name ($size_before before, $size_after after)"
        differing=$((differing + 1))
        continue
    fi
    # AE: the number of pixels that differ at all (no fuzz), alpha included.
    pixels="$(compare -metric AE "$before/$name" "$after/$name" null: 2>&1 >/dev/null)"
    if [ "$pixels" != "0" ]; then
        echo "pixels differ: $name ($pixels)"
        differing=$((differing + 1))
    else
        same=$((same + 1))
    fi
done < <(list_pngs "$before")

while IFS= read -r name; do
    [ -f "$before/$name" ] || { echo "new after: $name"; differing=$((differing + 1)); }
done < <(list_pngs "$after")

if [ "$differing" -ne 0 ]; then
    echo "$differing pictures differ, $same identical"
    exit 1
fi
if [ "$same" -eq 0 ]; then
    echo "compare-gallery: no pictures in $before" >&2
    exit 2
fi
echo "$same pictures identical"
