#!/usr/bin/env bash
# under-load.sh against stub taskset, xvfb-run and ctest (no test runs, nothing is pinned):
# the failures of every round counted by test, those for want of a JACK server marked, the
# exit status, the cores and job count it
# passes on, its busy loops ended when it ends, and the arguments it refuses.
# Usage: UnderLoadScriptTest.sh <scripts folder>
set -uo pipefail
script="$1/under-load.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

mkdir -p "$work/stubs" "$work/build"
touch "$work/build/CTestTestfile.cmake"
cat > "$work/stubs/taskset" <<'EOF'
#!/usr/bin/env bash
# taskset -c LIST COMMAND...: notes the list, runs COMMAND unpinned; a busy loop notes its
# pid and sleeps instead of spinning.
echo "$2" >> "$UL_WORK/pinned"
shift 2
if [ "$1" = bash ] && [ "$2" = -c ]; then
    echo "$$" >> "$UL_WORK/loops"
    exec sleep 600
fi
exec "$@"
EOF
cat > "$work/stubs/xvfb-run" <<'EOF'
#!/usr/bin/env bash
while [ $# -gt 0 ]; do case "$1" in -a) shift ;; -s) shift 2 ;; *) break ;; esac; done
exec "$@"
EOF
# Round 1 and 3 fail Flaky.One; round 3 also times out Slow.Two; round 2 fails Jack.Three for
# want of a JACK server; $UL_PASS: every round passes.
cat > "$work/stubs/ctest" <<'EOF'
#!/usr/bin/env bash
round=$(( $(cat "$UL_WORK/rounds" 2>/dev/null || echo 0) + 1 ))
echo "$round" > "$UL_WORK/rounds"
echo "$*" >> "$UL_WORK/args"
failed=()
if [ -z "${UL_PASS:-}" ]; then
    [ "$round" -ne 2 ] && failed+=("	  2 - Flaky.One (Failed)")
    [ "$round" -eq 3 ] && failed+=("	 31 - Slow.Two (Timeout)")
fi
if [ -z "${UL_PASS:-}" ] && [ "$round" -eq 2 ]; then
    failed+=("	  3 - Jack.Three (Failed)")
    echo "          Start  3: Jack.Three"
    echo "  1/40 Test  #3: Jack.Three ....***Failed    0.20 sec"
    echo "Too many servers already active"
fi
echo "          Start  2: Flaky.One"
echo "  2/40 Test  #2: Flaky.One ....   Passed    0.01 sec"
echo
if [ "${#failed[@]}" -eq 0 ]; then
    echo "100% tests passed, 0 tests failed out of 40"
    exit 0
fi
echo "95% tests passed, ${#failed[@]} tests failed out of 40"
echo
echo "The following tests FAILED:"
printf '%s\n' "${failed[@]}"
echo "Errors while running CTest"
exit 8
EOF
chmod +x "$work/stubs/"*
export UL_WORK="$work" PATH="$work/stubs:$PATH"

run() { bash "$script" -b "$work/build" -o "$work/logs" "$@" > "$work/out" 2>&1; }

run -n 3 -c 0-3 -- -L face
status=$?
[ "$status" -eq 1 ] || fail "a round with failures exits $status, not 1"
grep -qE '^ *2 Flaky\.One \(Failed\)$' "$work/out" || fail "Flaky.One is not counted twice:
$(cat "$work/out")"
grep -qE '^ *1 Slow\.Two \(Timeout\)$' "$work/out" || fail "Slow.Two is not counted once as a timeout"
grep -qE '^ *1 Jack\.Three \(Failed, JACK: too many servers\)$' "$work/out" || fail "Jack.Three is not marked as short of a JACK server"
grep -qE 'Flaky\.One.*JACK' "$work/out" && fail "Flaky.One is marked as short of a JACK server"
grep -q '^== 3 of 3 rounds failed$' "$work/out" || fail "the rounds failed are not counted"
[ "$(wc -l < "$work/args")" -eq 3 ] || fail "ctest did not run three times"
grep -qvx -- "--test-dir $work/build -j 4 --output-on-failure -L face" "$work/args" &&
    fail "ctest was not given the tree, four jobs and the label: $(head -1 "$work/args")"
[ "$(sort -u "$work/loops" | wc -l)" -eq 2 ] || fail "not one busy loop on each of cores 2 and 3"
grep -qx '0-3' "$work/pinned" || fail "the tests were not pinned to 0-3"
while read -r pid; do
    kill -0 "$pid" 2>/dev/null && { fail "busy loop $pid still runs"; kill "$pid"; }
done < "$work/loops"

rm -f "$work/rounds" "$work/args" "$work/loops"
UL_PASS=1 run -n 2 -c 5 -l none
status=$?
[ "$status" -eq 0 ] || fail "rounds that all passed exit $status"
grep -q '^== 0 of 2 rounds failed$' "$work/out" || fail "passing rounds are not reported"
[ ! -s "$work/loops" ] || fail "-l none still started busy loops"
grep -q -- '-j 1 ' "$work/args" || fail "one core does not give one job"

for bad in "-n 0" "-j x" "-c 0;1" "-l 2,a" "-b $work/missing" "--what"; do
    # shellcheck disable=SC2086 # each case is several words on purpose
    run $bad
    status=$?
    [ "$status" -eq 2 ] || fail "'$bad' exits $status, not 2"
done

[ "$failures" -eq 0 ] && echo "under-load.sh: all checks passed"
exit $((failures > 0))
