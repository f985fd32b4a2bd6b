#!/usr/bin/env bash
# The LV2 Turtle check on a machine where someone else's broken plug-in is installed: a
# scratch LV2 folder holds what the system's folder holds and a third-party bundle
# whose Turtle the validator rejects, and is the folder the check is given and the
# LV2_PATH. The check must still pass on our bundles, and the fixture must really be
# rejected on its own (else this proves nothing).
# Usage: Lv2ForeignBundleTest.sh <Lv2TurtleTest.sh> <system LV2 folder> <bundle folder>...
set -uo pipefail
check="$1"; system="$2"; shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

lv2="$work/lv2"
mkdir -p "$lv2/foreign.lv2"
# The Turtle of every bundle the system folder holds is there too (other plug-ins included).
for item in "$system"/*.lv2; do
    mkdir -p "$lv2/$(basename "$item")"
    find -L "$item" -maxdepth 1 -name '*.ttl' -exec cp -L {} "$lv2/$(basename "$item")/" \;
done
# A vendor extension nobody defines, a value out of its property's range, and a port
# without an index: what other vendors' bundles have been seen to carry.
cat > "$lv2/foreign.lv2/manifest.ttl" <<'TTL'
@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .
@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .
@prefix vnd:  <http://vendor.example/ns#> .

<http://vendor.example/plugins/fuzz>
    a lv2:Plugin ;
    lv2:binary <fuzz.so> ;
    rdfs:seeAlso <fuzz.ttl> .
TTL
cat > "$lv2/foreign.lv2/fuzz.ttl" <<'TTL'
@prefix doap: <http://usefulinc.com/ns/doap#> .
@prefix lv2:  <http://lv2plug.in/ns/lv2core#> .
@prefix vnd:  <http://vendor.example/ns#> .

<http://vendor.example/plugins/fuzz>
    a lv2:Plugin ;
    doap:name "Vendor Fuzz" ;
    vnd:brand "Vendor" ;
    lv2:extensionData lv2:hardRTCapable ;
    lv2:port [ a lv2:InputPort , lv2:AudioPort ; lv2:symbol "in" ] .
TTL

failures=0
schemas=()
for spec in atom buf-size core data-access dynmanifest event instance-access log midi morph options parameters \
            patch port-groups port-props presets resize-port schemas state time ui units uri-map urid worker; do
    [ -d "$lv2/$spec.lv2" ] || continue
    while IFS= read -r file; do schemas+=("$file"); done < <(find -L "$lv2/$spec.lv2" -name '*.ttl' | sort)
done
rejected="$(sord_validate "${schemas[@]}" "$lv2"/foreign.lv2/*.ttl 2>&1 | grep -A1 '^error' | grep -c 'vendor.example/plugins/fuzz')"
if [ "$rejected" -eq 0 ]; then
    echo "FAIL: the foreign bundle passes the validator; the fixture proves nothing"
    failures=$((failures + 1))
else
    echo "ok   the foreign bundle alone: $rejected errors"
fi

if LV2_PATH="$lv2" bash "$check" "$lv2" "$@" > "$work/check.out" 2>&1; then
    echo "ok   our bundles pass beside it"
else
    echo "FAIL: the Turtle check fails beside a foreign bundle:"; cat "$work/check.out"
    failures=$((failures + 1))
fi
if grep -q "vendor.example" "$work/check.out"; then
    echo "FAIL: the Turtle check read the foreign bundle:"; grep "vendor.example" "$work/check.out" | head -5
    failures=$((failures + 1))
fi
[ "$failures" -eq 0 ]
