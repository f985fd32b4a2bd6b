#!/usr/bin/env bash
# Compiler and linker launcher for scripts/build-cost.sh: runs the step and appends a line
# "<CPU seconds>\t<output>" to $TONEWELL_STEP_LOG, the user and system time of the step and
# every process it started. CPU time holds steady on a loaded machine where wall time does not.
out="?"
prev=""
for arg in "$@"; do
    [ "$prev" = "-o" ] && out="$arg"
    prev="$arg"
done
"$@"
status=$?
if [ -n "${TONEWELL_STEP_LOG:-}" ]; then
    # times (run in this shell, not a subshell) prints the shell's own user and system
    # time, then its children's.
    times > "$TONEWELL_STEP_LOG.$$"
    awk -v out="$out" 'NR == 2 {
        total = 0
        for (i = 1; i <= NF; i++) { split($i, p, "m"); sub("s", "", p[2]); total += p[1] * 60 + p[2] }
        printf "%.2f\t%s\n", total, out }' "$TONEWELL_STEP_LOG.$$" >> "$TONEWELL_STEP_LOG"
    rm -f "$TONEWELL_STEP_LOG.$$"
fi
exit $status
