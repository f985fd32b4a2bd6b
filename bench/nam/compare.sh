#!/usr/bin/env bash
# Two nam_bench binaries side by side: every model at blocks 64 and 256, the binaries
# alternating run by run (which goes first swaps each round), so a change in the machine's
# load falls on both alike. Prints the median real-time factor of each and new/old.
# Usage: compare.sh OLD NEW [--rounds N] [--core N] [--seconds S] [--input RAW] [MODEL.nam...]
#   --rounds N    rounds of every model, block and binary (default 12)
#   --core N      the core both run on, with taskset (default 14)
#   --seconds S   about how long one run lasts; the repeat count is set from a first run (default 0.25)
#   --input RAW   mono float32 input (default the fixtures' sweep and noise)
#   MODEL.nam     the models (default every model of the fixtures' models/ and more-models/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
fixtures="${TONEWELL_NAM_FIXTURES:-$here/../../../shared/nam}"

usage() { echo "usage: compare.sh OLD NEW [--rounds N] [--core N] [--seconds S] [--input RAW] [MODEL.nam...]" >&2; exit 2; }
[ $# -ge 2 ] || usage
old="$1"; new="$2"; shift 2
rounds=12; core=14; seconds=0.25; input="$fixtures/ref/sweep_noise_48k.raw"
models=()
while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --core) core="$2"; shift 2 ;;
        --seconds) seconds="$2"; shift 2 ;;
        --input) input="$2"; shift 2 ;;
        --*) usage ;;
        *) models+=("$1"); shift ;;
    esac
done
for number in "$rounds" "$core"; do
    case "$number" in ''|*[!0-9]*) usage ;; esac
done
[ -x "$old" ] && [ -x "$new" ] || { echo "compare.sh: both binaries must be executable" >&2; exit 2; }
[ -f "$input" ] || { echo "compare.sh: no input at $input" >&2; exit 2; }
if [ ${#models[@]} -eq 0 ]; then
    models=("$fixtures"/models/*.nam "$fixtures"/more-models/*.nam)
fi

# rtf of one run: run BINARY MODEL BLOCK REPEAT
run() {
    taskset -c "$core" "$1" "$2" "$input" --block "$3" --repeat "$4" | awk -F': ' '$1 == "rtf" { print $2 }'
}

samples="$(mktemp)"
trap 'rm -f "$samples"' EXIT
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg); core $core; $rounds rounds" >&2
for model in "${models[@]}"; do
    name="$(basename "$model" .nam)"
    for block in 64 256; do
        # The input is two seconds at the model's rate or 48 kHz.
        first="$(run "$old" "$model" "$block" 1)"
        repeat="$(awk -v r="$first" -v s="$seconds" 'BEGIN { n = int (r * s / 2 + 0.5); print (n < 1 ? 1 : n) }')"
        for ((round = 0; round < rounds; ++round)); do
            if ((round % 2 == 0)); then order=(old new); else order=(new old); fi
            for which in "${order[@]}"; do
                binary="$old"; [ "$which" = new ] && binary="$new"
                echo "$name $block $which $(run "$binary" "$model" "$block" "$repeat")" >>"$samples"
            done
        done
    done
done
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

# Medians per model, block and binary, then the ratio.
printf '%-24s %5s %10s %10s %8s\n' model block old_rtf new_rtf new/old
sort -k1,1 -k2,2n -k3,3 -k4,4g "$samples" | awk '
    function flush() {
        if (count == 0) return
        m = count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
        median[key] = m; count = 0
    }
    { k = $1 " " $2 " " $3; if (k != key) { flush(); key = k; order[++keys] = k } v[++count] = $4 }
    END {
        flush()
        for (i = 1; i <= keys; ++i) {
            split(order[i], part, " ")
            if (part[3] != "new") continue
            pair = part[1] " " part[2]
            o = median[pair " old"]; n = median[pair " new"]
            printf "%-24s %5s %10.2f %10.2f %8.3f\n", part[1], part[2], o, n, (o > 0 ? n / o : 0)
        }
    }'
