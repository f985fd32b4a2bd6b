#!/usr/bin/env bash
# Compares two gallery folders (tonewell_gallery OUTDIR) picture by picture: the same list of
# shots in shots.txt, the same index.html, and every PNG the same pixel for pixel (ImageMagick's
# compare, alpha included). Prints each difference and exits 1 when there is one.
# Usage: compare-gallery.sh BEFORE AFTER
set -euo pipefail
[ $# -eq 2 ] || { echo "usage: compare-gallery.sh BEFORE AFTER" >&2; exit 2; }
before="$1" after="$2"
status=0
for f in shots.txt index.html; do
    cmp -s "$before/$f" "$after/$f" || { echo "$f differs"; status=1; }
done
same=0
while read -r name _; do
    a="$before/$name.png" b="$after/$name.png"
    if [ ! -f "$b" ]; then
        echo "$name.png is missing"; status=1; continue
    fi
    # The count of differing pixels; compare exits 1 when they differ, 2 on an error.
    pixels=$(compare -metric AE "$a" "$b" null: 2>&1 || true)
    if [ "$pixels" != "0" ]; then
        echo "$name.png: $pixels pixels differ"; status=1
    else
        same=$((same + 1))
    fi
done < "$before/shots.txt"
echo "$same pictures the same"
exit $status
