#!/usr/bin/env bash
# Checks the Turtle of every built LV2 bundle with sord_validate against the LV2 schemas,
# and what hosts show of it: a named program, a mailto: author address, port names that
# are each given to one port only and, with TONEWELL_MAKER_ADDRESS set, a plug-in address
# and a maker's home page under that address.
# Usage: Lv2TurtleTest.sh <system LV2 folder> <bundle folder>...
# Only the standard specification bundles are taken from the system folder: plug-ins
# installed beside them (and their vendors' own vocabularies) are neither checked nor
# read, so they can neither fail nor pass this check.
set -uo pipefail
system="$1"; shift
standard=(atom buf-size core data-access dynmanifest event instance-access log midi morph options
          parameters patch port-groups port-props presets resize-port schemas state time ui units
          uri-map urid worker)
if ! command -v sord_validate > /dev/null || [ ! -f "$system/schemas.lv2/rdfs.ttl" ] || [ ! -f "$system/core.lv2/lv2core.ttl" ]; then
    echo "FAIL: sord_validate (package sordi) and the LV2 schemas in $system (package lv2-dev) are needed: run scripts/setup.sh"
    exit 1
fi
schemas=()
for spec in "${standard[@]}"; do
    [ -d "$system/$spec.lv2" ] || continue
    while IFS= read -r file; do schemas+=("$file"); done < <(find -L "$system/$spec.lv2" -name '*.ttl' | sort)
done

# What JUCE's own generated Turtle trips over, with the reason. A line matches when the
# error and its subject, predicate and object (joined by " | ") match the pattern.
allowed=(
    # JUCE marks its patch parameters (lv2:Parameter) with port properties, which the
    # schema defines for ports only.
    '^error: Subject not in domain <http://lv2plug.in/ns/lv2core#Port> \| [^|]* \| http://lv2plug.in/ns/lv2core#portProperty \| '
    # JUCE gives the plug-in a maintainer and a release; the schemas do not make an
    # lv2:Plugin a doap:Project.
    '^error: Subject not in domain <http://usefulinc.com/ns/doap#Project> \| [^|]* \| http://usefulinc.com/ns/doap#(maintainer|release) \| '
    # JUCE's UI description swaps two kinds: it lists the no-user-resize feature as
    # extension data and the options interface (extension data) as an optional feature.
    '^error: Object not in range <http://lv2plug.in/ns/lv2core#ExtensionData> \| [^|]*:UI \| http://lv2plug.in/ns/lv2core#extensionData \| http://lv2plug.in/ns/extensions/ui#noUserResize$'
    '^error: Object not in range <http://lv2plug.in/ns/lv2core#Feature> \| [^|]*:UI \| http://lv2plug.in/ns/lv2core#optionalFeature \| http://lv2plug.in/ns/ext/options#interface$'
    # JUCE stores the program of a preset under a key of its own that no schema defines.
    '^error: (Use of undefined property|Property <[^>]*:Program> has no label) \| [^|]* \| [^|]*:Program \| '
)

failures=0
for bundle in "$@"; do
    name="$(basename "$bundle")"
    shopt -s nullglob
    ttl=("$bundle"/*.ttl)
    if [ ${#ttl[@]} -eq 0 ]; then
        echo "FAIL $name: no Turtle files"; failures=$((failures + 1)); continue
    fi

    report="$(sord_validate "${schemas[@]}" "${ttl[@]}" 2>&1)"
    # One line per error: the message and the three lines that name the statement.
    errors="$(printf '%s\n' "$report" | awk '
        /^(error|warning)/ { if (line != "") print line; line = $0; n = 0; next }
        /^ *$/ { next }
        line != "" && n < 3 { sub(/^ +/, ""); line = line " | " $0; n++; next }
        END { if (line != "") print line }')"
    unexpected="$errors"
    for pattern in "${allowed[@]}"; do
        unexpected="$(printf '%s\n' "$unexpected" | grep -Ev "$pattern")"
    done
    if [ -n "$unexpected" ]; then
        echo "FAIL $name: sord_validate reports"; printf '%s\n' "$unexpected" | head -20
        failures=$((failures + 1))
    fi
    if ! printf '%s\n' "$report" | grep -q "^Found [0-9]* errors\|^Found no errors\|checked [0-9]* restrictions"; then
        echo "FAIL $name: sord_validate did not run through"; printf '%s\n' "$report" | tail -5
        failures=$((failures + 1))
    fi

    if grep -q 'rdfs:label ""' "$bundle/manifest.ttl"; then
        echo "FAIL $name: a program without a name"; failures=$((failures + 1))
    fi
    if ! grep -q 'foaf:mbox <mailto:' "${ttl[@]}"; then
        echo "FAIL $name: the author address is not a mailto: address"; failures=$((failures + 1))
    fi
    # The ports' names as a host reads them (sordi's N-Triples): how many ports have one,
    # then each name given to more than one port.
    names="$(for file in "${ttl[@]}"; do sordi "$file" "file://$file" 2>/dev/null; done | awk '
        $2 == "<http://lv2plug.in/ns/lv2core#port>" { port[$3] = 1; next }
        $2 == "<http://lv2plug.in/ns/lv2core#name>" {
            text = substr($0, index($0, $2) + length($2) + 1); sub(/ \.$/, "", text); name[$1] = text }
        END { for (s in name) if (s in port) { named++; count[name[s]]++ }
              print named + 0
              for (t in count) if (count[t] > 1) print t " on " count[t] " ports" }')"
    if [ "$(printf '%s\n' "$names" | head -1)" -lt 2 ]; then
        echo "FAIL $name: no named ports read"; failures=$((failures + 1))
    elif [ "$(printf '%s\n' "$names" | wc -l)" -gt 1 ]; then
        echo "FAIL $name: port names given twice:"; printf '%s\n' "$names" | tail -n +2; failures=$((failures + 1))
    fi
    uri="$(grep -o '^<[^>]*>' "$bundle/manifest.ttl" | head -1)"
    case "$uri" in
        *-*) echo "FAIL $name: the plug-in address $uri has a hyphen"; failures=$((failures + 1)) ;;
        "") echo "FAIL $name: no plug-in address"; failures=$((failures + 1)) ;;
    esac
    # One maker address for the identifier and the maker's home page (the build's setting).
    if [ -n "${TONEWELL_MAKER_ADDRESS:-}" ]; then
        case "$uri" in
            "<$TONEWELL_MAKER_ADDRESS/plugins/"*) ;;
            *) echo "FAIL $name: the plug-in address $uri is not under $TONEWELL_MAKER_ADDRESS"; failures=$((failures + 1)) ;;
        esac
        grep -qF "foaf:homepage <$TONEWELL_MAKER_ADDRESS>" "${ttl[@]}" \
            || { echo "FAIL $name: the maker's home page is not $TONEWELL_MAKER_ADDRESS"; failures=$((failures + 1)); }
    fi
    echo "checked $name $uri"
done
[ "$failures" -eq 0 ]
