#!/usr/bin/env bash
# Checks the build tree this test belongs to (Ninja only):
# - what scripts/run.sh builds (the `programs` target) is the rig program and the plug-ins,
#   without any test, sanitizer program or benchmark;
# - configuring again with nothing changed changes no build command, and leaves a tree
#   that was up to date with nothing to do (the about texts' build facts follow the
#   sources, not the clock);
# - the configured tree holds the six plug-ins' LV2 and VST3 bundles and no other folder a
#   user could take for one (empty or sanitized test bundles beside them).
# Usage: BuildTreeTest.sh <build folder>
set -uo pipefail
build="$1"
if [ ! -f "$build/build.ninja" ]; then
    echo "SKIP: the build tree was not made by Ninja"
    exit 77
fi

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

commands="$(ninja -C "$build" -t commands programs)" || { echo "FAIL: ninja has no target 'programs'"; exit 1; }
# The linked outputs, relative to the build folder.
linked="$(printf '%s\n' "$commands" | grep -oE ' -o [^ ]+' | sed 's/^ -o //' | grep -vE '\.o$|\.gch$|\.pch$' | sort -u)"
for wanted in 'src/apps/Tonewell_artefacts/Release/Standalone/Tonewell' \
              'src/au/CopperWrenAmp_artefacts/Release/LV2/CopperWrenAmp.lv2/' \
              'src/au/MorrowgateAmp_artefacts/Release/VST3/MorrowgateAmp.vst3/'; do
    grep -qF -- "-o $wanted" <<< "$commands" || fail "programs does not build $wanted"
done
stray="$(grep -E '^(tests|bench)/' <<< "$linked")"
[ -z "$stray" ] || fail "programs builds tests or benchmarks:
$(printf '%s\n' "$stray" | head -10)"
grep -q -- '-fsanitize' <<< "$commands" && fail "programs builds a sanitizer program"
echo "programs links $(printf '%s\n' "$linked" | grep -c .) outputs"

# What a build of `programs` would do, without the two steps a dry run always lists: the
# check of the globbed source folders and the CMake run a dry run cannot rule out.
pending() {
    ninja -C "$build" -n programs | grep '^\[' | grep -vE 'Re-checking globbed directories|Re-running CMake'
}
configure() {
    cmake "$build" > "$build/reconfigure-test.log" 2>&1 || { cat "$build/reconfigure-test.log"; fail "configuring again failed"; }
}
# Configured once first: the sources may have changed since the tree was configured (an
# edit or a commit since), and that may change what is built.
configure
before="$(ninja -C "$build" -t commands all | sort)"
pendingBefore="$(pending)"
sleep 1 # a clock-made fact would now differ
configure
after="$(ninja -C "$build" -t commands all | sort)"
if [ "$before" != "$after" ]; then
    fail "configuring again changed build commands:
$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep '^[<>]' | cut -c1-300 | head -6)"
fi
if [ -z "$pendingBefore" ]; then
    again="$(pending)"
    [ -z "$again" ] || fail "an up-to-date tree has work after configuring again:
$(printf '%s\n' "$again" | head -8)"
else
    echo "note: the tree was not up to date before ($(printf '%s\n' "$pendingBefore" | wc -l) steps); only the commands were compared"
fi

# A folder named as a bundle is one of the six real ones of each kind.
bundles="$(cd "$build" && find . -type d \( -name '*.lv2' -o -name '*.vst3' \) -prune | sed 's|^\./||' | sort)"
others="$(grep -vE '^src/au/[A-Za-z]+_artefacts/[A-Za-z]+/(LV2/[^/]+\.lv2|VST3/[^/]+\.vst3)$' <<< "$bundles")"
[ -z "$others" ] || fail "bundle folders beside the plug-ins' own:
$(printf '%s\n' "$others" | head -8)"
for kind in lv2 vst3; do
    count="$(grep -c "\.$kind\$" <<< "$bundles")"
    [ "$count" -eq 6 ] || fail "$count .$kind bundles in the tree, not the six plug-ins'"
done
[ "$failures" -eq 0 ]
