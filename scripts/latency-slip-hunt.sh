#!/usr/bin/env bash
# Exports headless Ardour 7.3 sessions holding one of our plug-ins many times, lines every
# export up against its recipe's first one and reads the latency trace of each one that
# came out shifted, to tell whether our reports and our audio agreed when an export slipped.
# A recipe is one product as LV2 or VST3 on a mono track, strict I/O on or off, "Stereo
# Mode" at one of its values: its session is made once (tests/au/ArdourTwoInstances.lua),
# then exported again and again by ardour7-export, each export with its own trace
# (TONEWELL_LATENCY_TRACE). Every third export runs pinned to two cores.
# Usage: latency-slip-hunt.sh [options]
#   -n EXPORTS  exports of each recipe (default 21)
#   -j JOBS     recipes side by side (default 6)
#   -p TARGETS  products, comma-separated (default QuarrybellAmps,MossdenAmp,BrassLarkAmp,
#               TinFinchAmp,CopperWrenAmp,MorrowgateAmp)
#   -f FORMATS  LV2,VST3 (default both)
#   -c PAIRS    the two-core sets of the pinned exports, space-separated taskset lists
#               (default "2,3 4,5 6,7 8,9 10,11 12,13"); a recipe takes one by its number
#   -b DIR      build tree (default ./build of this checkout, or $TONEWELL_BUILD_DIR)
#   -o DIR      results (default a new folder under /tmp)
#   -s          only summarise the results in -o DIR again
# Each export is a line of OUT/results.tsv: recipe, export, pinned cores (- for none),
# outcome, shift in samples (positive: later than the first export), residual after the
# shift (relative to the first export's peak), seconds. Outcomes: reference (the recipe's
# first good export), exact, shifted, differs (no shift, other samples), failed (no
# output, or Ardour's exit code not 0), hung (Ardour 7.3's export-start deadlock: it wrote
# "* Writing" and no "* Exporting" within 20 s; stopped, not waited out), timeout. The
# counts are printed by recipe group, and each shifted export's traces are summarised
# beside its reference's in OUT/shifted.txt. Needs python3 with numpy (Debian's
# python3-numpy) and taskset.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

exports=21 jobs=6 formats="LV2,VST3" pairs="2,3 4,5 6,7 8,9 10,11 12,13" out="" summaryOnly=0
targets="QuarrybellAmps,MossdenAmp,BrassLarkAmp,TinFinchAmp,CopperWrenAmp,MorrowgateAmp"
build="${TONEWELL_BUILD_DIR:-$root/build}"
usage() { sed -n '2,/^set -uo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "n:j:p:f:c:b:o:sh" option; do
    case "$option" in
        n) exports="$OPTARG" ;; j) jobs="$OPTARG" ;; p) targets="$OPTARG" ;; f) formats="$OPTARG" ;;
        c) pairs="$OPTARG" ;; b) build="$OPTARG" ;; o) out="$OPTARG" ;; s) summaryOnly=1 ;; *) usage ;;
    esac
done
[ "$summaryOnly" = 0 ] || [ -n "$out" ] || usage

lib=/usr/lib/ardour7
luasession="$lib/luasession"
exporter="$lib/utils/ardour7-export"
scanner="$lib/ardour-vst3-scanner"
for program in "$luasession" "$exporter" "$scanner"; do
    [ -x "$program" ] || { echo "no $program: scripts/setup.sh installs Ardour" >&2; exit 1; }
done
# A python3 with numpy: the one on the PATH, else the system's.
py=""
for candidate in python3 /usr/bin/python3; do
    if "$candidate" -c "import numpy" 2> /dev/null; then py="$candidate"; break; fi
done
[ -n "$py" ] || { echo "no python3 with numpy (apt-get install python3-numpy)" >&2; exit 1; }

out="${out:-$(mktemp -d /tmp/latency-slip-hunt.XXXXXX)}"
mkdir -p "$out/recipes"
out="$(cd "$out" && pwd)"
results="$out/results.tsv"

name_of() { [ "$1" = QuarrybellAmps ] && echo "Quarrybell Amps" || echo "$1"; }

# Lines one export up against another: "SHIFT RESIDUAL" (or "- -" when either cannot be
# read). The shift is the whole number of samples that best lines the second up with the
# first, over both channels (cross-correlation); the residual the largest difference left
# after it, over the first's peak.
cat > "$out/align.py" << 'EOF'
import struct, sys
import numpy as np

def read_wav(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    at, fmt, frames = 12, None, None
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], struct.unpack("<I", data[at + 4:at + 8])[0]
        body = data[at + 8:at + 8 + size]
        if tag == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif tag == b"data":
            frames = body
        at += 8 + size + (size & 1)
    if fmt is None or frames is None:
        return None
    code, channels, _, _, _, bits = fmt
    if code == 0xFFFE:
        code = 3 if bits == 32 else 1
    if code == 3 and bits == 32:
        samples = np.frombuffer(frames[:len(frames) // 4 * 4], dtype="<f4").astype(np.float64)
    elif code == 1 and bits == 16:
        samples = np.frombuffer(frames[:len(frames) // 2 * 2], dtype="<i2") / 32768.0
    elif code == 1 and bits == 24:
        raw = np.frombuffer(frames[:len(frames) // 3 * 3], dtype=np.uint8).reshape(-1, 3)
        samples = ((raw[:, 0].astype(np.int32) | (raw[:, 1].astype(np.int32) << 8) | (raw[:, 2].astype(np.int32) << 16)) << 8 >> 8) / 8388608.0
    else:
        return None
    usable = len(samples) // channels * channels
    return samples[:usable].reshape(-1, channels).T

def align(first, second):
    channels = min(first.shape[0], second.shape[0])
    if channels == 0 or first.shape[1] == 0 or second.shape[1] == 0:
        return None
    size = 1
    while size < first.shape[1] + second.shape[1]:
        size *= 2
    score = np.zeros(size)
    for c in range(channels):
        score += np.fft.irfft(np.fft.rfft(second[c], size) * np.conj(np.fft.rfft(first[c], size)), size)
    best = int(np.argmax(score))
    shift = best if best < size // 2 else best - size
    peak = max(np.max(np.abs(first[:channels])), 1e-30)
    length = min(first.shape[1], second.shape[1])
    residual = 0.0
    for c in range(channels):
        a, b = first[c], second[c]
        if shift >= 0:
            d = b[shift:length] - a[:length - shift]
        else:
            d = b[:length + shift] - a[-shift:length]
        if len(d):
            residual = max(residual, float(np.max(np.abs(d))))
    return shift, residual / peak

first, second = read_wav(sys.argv[1]), read_wav(sys.argv[2])
result = align(first, second) if first is not None and second is not None else None
print("- -" if result is None else "%d %.3g" % result)
EOF

# The traces of every shifted export beside its reference's: per trace file (one per
# instance of the plug-in Ardour made), the entries with repeats folded, then whether what
# the instance told the host after its last prepare (JUCE's report, VST3's answers, the LV2
# port) is the total its audio ran with then.
cat > "$out/traces.py" << 'EOF'
import os, sys
from collections import OrderedDict

def entries(path):
    rows = []
    for line in open(path):
        if line.startswith("#") or line.startswith("seq\t"):
            continue
        f = line.rstrip("\n").split("\t")
        if len(f) == 8:
            rows.append(dict(seq=f[0], us=f[1], thread=f[2], role=f[3], kind=f[4], value=f[5], extra=f[6], call=f[7]))
    return rows

def folded(rows):
    lines, last, count = [], None, 0
    for r in rows:
        key = "%-15s %6s (%s) %-7s %s %s" % (r["kind"], r["value"], r["extra"], r["role"], r["thread"], r["call"])
        if key == last:
            count += 1
            continue
        if last is not None:
            lines.append(last + (" x%d" % count if count > 1 else ""))
        last, count = key, 1
    if last is not None:
        lines.append(last + (" x%d" % count if count > 1 else ""))
    return lines

def verdict(rows):
    prepares = [i for i, r in enumerate(rows) if r["kind"] == "prepare"]
    if not prepares:
        return "no prepare: this instance ran no audio"
    after = rows[prepares[-1]:]
    told = sorted({int(r["value"]) for r in after if r["kind"] in ("host-report", "vst3-answer", "lv2-port")})
    ran = [int(r["value"]) for r in after if r["kind"] == "chain-total"]
    total = ran[-1] if ran else None
    if total is None:
        before = [int(r["value"]) for r in rows[:prepares[-1]] if r["kind"] == "chain-total"]
        total = before[-1] if before else None
    terms = OrderedDict()
    for r in after:
        if r["kind"] in ("device-latency", "amp-wire", "drive-latency", "limiter-latency", "limiter-bypass"):
            terms[r["kind"]] = r["value"]
    blocks = sum(1 for r in after if r["kind"] == "first-block")
    agree = total is not None and told and all(t == total for t in told)
    return ("agree" if agree else "DISAGREE") + ": told the host %s, the chain ran with %s (%s), %d block thread(s) after the last of %d prepare(s)" % (
        told, total, ", ".join("%s %s" % kv for kv in terms.items()), blocks, len(prepares))

def show(title, folder):
    print("  " + title + ": " + folder)
    if not os.path.isdir(folder):
        print("    (no traces)")
        return
    for name in sorted(os.listdir(folder)):
        rows = entries(os.path.join(folder, name))
        print("    " + name + ": " + verdict(rows))
        for line in folded(rows):
            print("      " + line)

for shifted in sys.argv[1:]:
    recipe_dir, export, reference, shift = shifted.split("|")
    print("%s export %s, shifted %s samples against export %s" % (os.path.basename(recipe_dir), export, shift, reference))
    show("shifted", os.path.join(recipe_dir, "traces", export))
    show("reference", os.path.join(recipe_dir, "traces", reference))
    print()
EOF

# Half a second of an A chord, mono, 16 bits at 48 kHz.
chord="$out/chord.wav"
chord_samples=24000
[ -f "$chord" ] || "$py" - "$chord" "$chord_samples" << 'EOF'
import random, struct, sys, wave
path, n = sys.argv[1], int(sys.argv[2])
random.seed(49)
mix = [0.0] * n
for hz in (110.0, 164.81, 220.0):
    line = [random.uniform(-1, 1) for _ in range(round(48000 / hz))]
    for i in range(n):
        at = i % len(line)
        mix[i] += 0.15 * line[at]
        line[at] = 0.498 * (line[at] + line[(at + 1) % len(line)])
with wave.open(path, "wb") as w:
    w.setnchannels(1); w.setsampwidth(2); w.setframerate(48000)
    w.writeframes(b"".join(struct.pack("<h", int(max(-1, min(1, s)) * 32767)) for s in mix))
EOF

# The bundles as built; Ardour's data folder without the MIDI patch name files, which
# Ardour 7.3 reads on a thread it does not wait for as it ends (the suite's exports run so).
bundles="$out/bundles" data="$out/ardour-data"
mkdir -p "$bundles/lv2" "$bundles/vst3" "$data/patchfiles"
for entry in /usr/share/ardour7/*; do
    [ "$(basename "$entry")" = patchfiles ] || ln -sfn "$entry" "$data/"
done
IFS=',' read -r -a target_list <<< "$targets"
IFS=',' read -r -a format_list <<< "$formats"
read -r -a pair_list <<< "$pairs"
for target in "${target_list[@]}"; do
    name="$(name_of "$target")"
    release="$build/src/au/${target}_artefacts/Release"
    [ -d "$release/LV2/$name.lv2" ] || { echo "no $release/LV2/$name.lv2: build ${target}_LV2 and ${target}_VST3 first" >&2; exit 1; }
    ln -sfn "$release/LV2/$name.lv2" "$bundles/lv2/$name.lv2"
    ln -sfn "$release/VST3/$name.vst3" "$bundles/vst3/$name.vst3"
done

# exporting DIR ID K CORES: one export of the recipe's session with its own trace folder;
# prints its outcome (ok, failed, hung, timeout) and seconds.
exporting() {
    local dir="$1" id="$2" k="$3" cores="$4"
    local log="$dir/logs/export-$k.log" wav="$dir/exports/$k.wav" started ended rc outcome
    local pin=()
    [ "$cores" = - ] || pin=(taskset -c "$cores")
    rm -f "$wav"
    started=$(date +%s.%N)
    TONEWELL_LATENCY_TRACE="$dir/traces/$k/" "${pin[@]}" timeout -k 5 150 "$exporter" -b float -o "$wav" \
        "$dir/sessions/$id" "$id" > "$log" 2>&1 &
    local pid=$! writing="" hung=0
    while kill -0 "$pid" 2> /dev/null; do
        sleep 0.2
        if [ -z "$writing" ] && grep -q "^\* Writing" "$log"; then writing=$(date +%s); fi
        if [ -n "$writing" ] && ! grep -q "^\* Exporting" "$log" && [ $(($(date +%s) - writing)) -gt 20 ]; then
            hung=1
            kill -TERM "$pid" 2> /dev/null
            break
        fi
    done
    wait "$pid"
    rc=$?
    ended=$(date +%s.%N)
    if [ "$hung" = 1 ]; then
        outcome=hung
    elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        outcome=timeout
    elif [ "$rc" = 0 ] && [ -s "$wav" ]; then
        outcome=ok
    else
        outcome="failed"
    fi
    echo "$outcome $(echo "$ended - $started" | bc)"
}

# recipe ID TARGET FORMAT STRICT MODE INDEX: makes the session, exports it, lines the
# exports up against the first good one.
recipe() {
    local id="$1" target="$2" format="$3" strict="$4" mode="$5" index="$6"
    local name dir home value cores
    name="$(name_of "$target")"
    dir="$out/recipes/$id"
    rm -rf "$dir"
    mkdir -p "$dir/home/.vst3" "$dir/sessions" "$dir/exports" "$dir/traces" "$dir/logs" "$dir/ladspa-rdf"
    home="$dir/home"
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
    export LD_LIBRARY_PATH="$lib" ARDOUR_DATA_PATH="$data" ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH="$lib"
    export VAMP_PATH="$lib/vamp" GTK_PATH="/etc/ardour7:$lib" LV2_PATH="$bundles/lv2" LADSPA_RDF_PATH="$dir/ladspa-rdf"
    cores="${pair_list[$((index % ${#pair_list[@]}))]}"

    local failed=""
    if [ "$format" = VST3 ]; then
        ln -s "$bundles/vst3/$name.vst3" "$home/.vst3/$name.vst3"
        timeout -k 5 120 "$scanner" "$home/.vst3/$name.vst3" > "$dir/logs/scan.log" 2>&1 || failed="scan"
        touch -d "@$(($(date +%s) + 3))" "$home"/.cache/ardour7/vst/*.v3i 2> /dev/null
    fi
    # Ardour gives an LV2 control in its own units and a VST3 parameter normalised.
    value="$mode"
    [ "$format" = VST3 ] && value="$(echo "scale=3; $mode / 2" | bc)"
    echo "$id|$format|single|$name|$name|1|$strict|Stereo Mode|$value" > "$dir/rows.txt"
    if [ -z "$failed" ]; then
        TONEWELL_LATENCY_TRACE="$dir/traces/make/" timeout -k 5 300 "$luasession" "$root/tests/au/ArdourTwoInstances.lua" \
            "$dir/rows.txt" "$dir/sessions" "$chord" "$chord_samples" > "$dir/logs/make.log" 2>&1
        grep -q "ROW $id made" "$dir/logs/make.log" || failed="make"
    fi

    local reference="" k outcome seconds shift residual pinned
    for ((k = 1; k <= exports; ++k)); do
        pinned=-
        [ $((k % 3)) = 0 ] && pinned="$cores"
        if [ -n "$failed" ]; then
            printf "%s\t%d\t%s\t%s\t-\t-\t0\n" "$id" "$k" "$pinned" "failed-$failed" >> "$dir/results.tsv"
            continue
        fi
        read -r outcome seconds <<< "$(exporting "$dir" "$id" "$k" "$pinned")"
        shift=- residual=-
        if [ "$outcome" = ok ] && [ -z "$reference" ]; then
            reference="$k" outcome=reference shift=0 residual=0
        elif [ "$outcome" = ok ]; then
            read -r shift residual <<< "$("$py" "$out/align.py" "$dir/exports/$reference.wav" "$dir/exports/$k.wav")"
            if [ "$shift" = - ]; then
                outcome=failed
            elif [ "$shift" != 0 ]; then
                outcome=shifted
            elif awk -v r="$residual" 'BEGIN { exit !(r + 0 < 1e-4) }'; then
                outcome=exact
            else
                outcome=differs
            fi
        fi
        printf "%s\t%d\t%s\t%s\t%s\t%s\t%s\t%s\n" "$id" "$k" "$pinned" "$outcome" "$shift" "$residual" "$seconds" \
            "${reference:--}" >> "$dir/results.tsv"
        # Only the exports that need reading again keep their audio.
        case "$outcome" in reference|shifted|differs) ;; *) rm -f "$dir/exports/$k.wav" ;; esac
    done
    rm -rf "$home"
}

if [ "$summaryOnly" = 0 ]; then
    echo "hunt: $exports exports of each recipe, $jobs recipes at once, pinned exports on ${pairs}; results in $out"
    index=0
    for target in "${target_list[@]}"; do
        for format in "${format_list[@]}"; do
            for strict in 1 0; do
                for mode in 0 1 2; do
                    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
                    (recipe "$target-$format-strict$strict-mode$mode" "$target" "$format" "$strict" "$mode" "$index") &
                    index=$((index + 1))
                done
            done
        done
    done
    wait
fi

cat "$out"/recipes/*/results.tsv > "$results" 2> /dev/null
echo "exports by recipe group (product-format-strict I/O): all, exact, shifted, differs, failed, hung, timeout; pinned to two cores"
awk -F'\t' '{ split ($1, p, "-"); g = p[1] "-" p[2] "-" p[3]; all[g]++; n[g, $4]++; if ($3 != "-") pin[g]++
             if ($4 == "reference") n[g, "exact"]++; if ($4 ~ /^failed/) n[g, "failed"]++ }
    END { for (g in all) printf "  %-32s %5d %5d %5d %5d %5d %5d %5d; %5d\n", g, all[g], n[g, "exact"], n[g, "shifted"], n[g, "differs"],
                                 n[g, "failed"], n[g, "hung"], n[g, "timeout"], pin[g] }' "$results" | sort
awk -F'\t' '{ all++; if ($3 != "-") pin++; n[$4 ~ /^failed/ ? "failed" : $4]++ }
    END { printf "  %-32s %5d %5d %5d %5d %5d %5d %5d; %5d\n", "all", all, n["exact"] + n["reference"], n["shifted"], n["differs"],
                 n["failed"], n["hung"], n["timeout"], pin }' "$results"
echo "(exact counts each recipe's first good export, the reference)"
echo "shifted exports (recipe, export, pinned cores, shift, residual):"
awk -F'\t' '$4 == "shifted" { printf "  %s %s %s %+d samples, residual %s\n", $1, $2, $3, $5, $6 }' "$results"
echo "shifts by size:"
awk -F'\t' '$4 == "shifted" { print "  " $5 " samples" }' "$results" | sort | uniq -c
echo "recipes most of whose exports are shifted against the first (the first may be the odd one):"
awk -F'\t' '$4 == "shifted" { s[$1 "\t" $5]++ } $4 != "reference" { all[$1]++ }
    END { for (k in s) { split (k, f, "\t"); if (2 * s[k] > all[f[1]]) print "  " f[1] ": " s[k] " of " all[f[1]] " by " f[2] } }' "$results"
echo "differing exports (no shift, other samples):"
awk -F'\t' '$4 == "differs" { printf "  %s %s %s residual %s\n", $1, $2, $3, $6 }' "$results"

shifted=()
while IFS=$'\t' read -r id k _ outcome shift _ _ reference; do
    [ "$outcome" = shifted ] && shifted+=("$out/recipes/$id|$k|$reference|$shift")
done < "$results"
if [ ${#shifted[@]} -gt 0 ]; then
    "$py" "$out/traces.py" "${shifted[@]}" > "$out/shifted.txt"
    echo "the traces of the shifted exports: $out/shifted.txt; their verdicts:"
    grep -E "^[^ ]|^    [^ ]" "$out/shifted.txt" | sed 's/^/  /'
fi
