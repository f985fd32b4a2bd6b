#!/usr/bin/env bash
# Exports headless Ardour 7.3 sessions holding one of our plug-ins many times, lines every
# export up against its recipe's first one and reads the latency trace of each one that
# came out shifted, to tell whether our reports and our audio agreed when an export slipped.
# A recipe is one product as LV2 or VST3 on a mono track, strict I/O on or off, "Stereo
# Mode" at one of its values: its session is made once (tests/au/ArdourTwoInstances.lua),
# then exported again and again with the latency trace on (TONEWELL_LATENCY_TRACE), in two
# ways: apart, each export a run of ardour7-export of its own (exports 1, 2...; every third
# one, from the second on, pinned to two cores), and in a session, all of them one after
# another in one Ardour session as a user exporting a session again does
# (scripts/latency-slip-exports.lua; exports s1, s2...; every third recipe's session
# pinned to two cores).
# Usage: latency-slip-hunt.sh [options]
#   -n EXPORTS  exports of each recipe in each way (default 21)
#   -m WAYS     apart, session or both (default both)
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
# outcome, shift in samples (positive: later than the reference), residual after the shift
# (relative to the reference's peak; a session's 16-bit exports differ by their dither),
# seconds, and the reference: the first good export of
# the recipe made the same way. Outcomes: reference, exact, shifted, differs (no shift,
# other samples), failed (no output, or Ardour's exit code not 0), hung (Ardour 7.3's
# export-start deadlock: ardour7-export wrote "* Writing" and no "* Exporting" within 20 s,
# or a session's export made no progress for 30 s; stopped, not waited out, and a session's
# later exports run in a new session), timeout. The counts are printed by recipe group, and
# each shifted export's traces are summarised beside its reference's in OUT/shifted.txt.
# Needs python3 with numpy (Debian's python3-numpy) and taskset.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

exports=21 ways=both jobs=6 formats="LV2,VST3" pairs="2,3 4,5 6,7 8,9 10,11 12,13" out="" summaryOnly=0
targets="QuarrybellAmps,MossdenAmp,BrassLarkAmp,TinFinchAmp,CopperWrenAmp,MorrowgateAmp"
build="${TONEWELL_BUILD_DIR:-$root/build}"
usage() { sed -n '2,/^set -uo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "n:m:j:p:f:c:b:o:sh" option; do
    case "$option" in
        n) exports="$OPTARG" ;; m) ways="$OPTARG" ;; j) jobs="$OPTARG" ;; p) targets="$OPTARG" ;; f) formats="$OPTARG" ;;
        c) pairs="$OPTARG" ;; b) build="$OPTARG" ;; o) out="$OPTARG" ;; s) summaryOnly=1 ;; *) usage ;;
    esac
done
[ "$summaryOnly" = 0 ] || [ -n "$out" ] || usage
case "$ways" in apart|session|both) ;; *) usage ;; esac

. "$root/scripts/ardour-programs.sh"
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

# Lines one export up against another: "SHIFT RESIDUAL LEFT" (or "- - -" when either cannot
# be read). The shift is the whole number of samples that best lines the second up with the
# first, over both channels (cross-correlation); LEFT the largest difference left after it,
# RESIDUAL that over the first's peak.
cat > "$out/align.py" << 'EOF'
import struct, sys
import numpy as np

def read_wav(path):
    try:
        data = open(path, "rb").read()
    except OSError:
        return None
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
        raw = np.frombuffer(frames[:len(frames) // 3 * 3], dtype=np.uint8).reshape(-1, 3).astype(np.int32)
        samples = (((raw[:, 0] | (raw[:, 1] << 8) | (raw[:, 2] << 16)) << 8) >> 8) / 8388608.0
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
    return shift, residual / peak, residual

first, second = read_wav(sys.argv[1]), read_wav(sys.argv[2])
result = align(first, second) if first is not None and second is not None else None
print("- - -" if result is None else "%d %.3g %.3g" % result)
EOF

# The traces of every shifted export beside its reference's: per trace file (one per
# instance of the plug-in Ardour made), the entries of the export's stretch of time (the
# whole file for an export apart; for one of a session's exports, from the end of the
# export before it to its own end) with repeats folded, and whether what the instance had
# told the host by the export's end (JUCE's report, VST3's answers, the LV2 port) is the
# total its audio ran with then.
cat > "$out/traces.py" << 'EOF'
import os, re, sys

TOLD = ("host-report", "vst3-answer", "lv2-port")
TERMS = ("device-latency", "amp-wire", "drive-latency", "limiter-latency", "limiter-bypass")

def entries(path):
    rows = []
    for line in open(path):
        if line.startswith("#") or line.startswith("seq\t"):
            continue
        f = line.rstrip("\n").split("\t")
        if len(f) == 8:
            rows.append(dict(seq=f[0], us=int(f[1]), thread=f[2], role=f[3], kind=f[4], value=f[5], extra=f[6], call=f[7]))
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

def verdict(rows, end):
    upto = [r for r in rows if r["us"] <= end]
    if not any(r["kind"] == "first-block" for r in upto):
        return "no block: this instance ran no audio"
    last = {}
    for r in upto:
        last[r["kind"]] = r
    told = sorted({int(last[k]["value"]) for k in TOLD if k in last})
    total = int(last["chain-total"]["value"]) if "chain-total" in last else None
    terms = ", ".join("%s %s" % (k, last[k]["value"]) for k in TERMS if k in last)
    prepares = sum(1 for r in upto if r["kind"] == "prepare")
    lost = sum(int(r["value"]) for r in upto if r["kind"] == "lost")
    agree = total is not None and told and all(t == total for t in told)
    return ("agree" if agree else "DISAGREE") + ": last told the host %s, the chain ran with %s (%s); %d prepare(s), %d lost" % (
        told, total, terms, prepares, lost)

def windows(recipe_dir):
    found = {}
    path = os.path.join(recipe_dir, "windows.tsv")
    if os.path.exists(path):
        for line in open(path):
            export, folder, start, end = line.split()
            found[export] = (folder, int(start), int(end))
    return found

def show(title, recipe_dir, export, known):
    folder, start, end = known.get(export, (export, -1, 1 << 62))
    folder = os.path.join(recipe_dir, "traces", folder)
    print("  %s %s: %s%s" % (title, export, folder, "" if start < 0 else " from %d to %d us" % (start, end)))
    if not os.path.isdir(folder):
        print("    (no traces)")
        return
    for name in sorted(os.listdir(folder)):
        rows = entries(os.path.join(folder, name))
        print("    " + name + ": " + verdict(rows, end))
        inside = [r for r in rows if start < r["us"] <= end]
        for line in folded(inside):
            print("      " + line)
        if not inside:
            print("      (nothing recorded in this stretch: no prepare, report or change)")

def tally(results, recipes):
    # Every export that came out, each of its instances' verdicts by its first word and the
    # latency told; the disagreeing ones named.
    counts, named = {}, []
    for line in open(results):
        f = line.rstrip("\n").split("\t")
        if len(f) < 4 or f[3] not in ("reference", "exact", "shifted", "differs"):
            continue
        recipe_dir = os.path.join(recipes, f[0])
        folder, start, end = windows(recipe_dir).get(f[1], (f[1], -1, 1 << 62))
        folder = os.path.join(recipe_dir, "traces", folder)
        if not os.path.isdir(folder):
            counts["no traces"] = counts.get("no traces", 0) + 1
            continue
        for name in sorted(os.listdir(folder)):
            said = verdict(entries(os.path.join(folder, name)), end)
            told = re.search(r"told the host (\[[^]]*\])", said)
            key = said.split(":")[0] + (" " + told.group(1) if told else "")
            counts[key] = counts.get(key, 0) + 1
            if said.startswith("DISAGREE"):
                named.append("  %s %s %s: %s" % (f[0], f[1], name, said))
    for key in sorted(counts):
        print("  %6d %s" % (counts[key], key))
    print("\n".join(named[:40]))

if len(sys.argv) == 4 and sys.argv[1] == "--tally":
    tally(sys.argv[2], sys.argv[3])
    sys.exit(0)

for shifted in sys.argv[1:]:
    recipe_dir, export, reference, shift = shifted.split("|")
    known = windows(recipe_dir)
    print("%s export %s, shifted %s samples against export %s" % (os.path.basename(recipe_dir), export, shift, reference))
    show("shifted", recipe_dir, export, known)
    show("reference", recipe_dir, reference, known)
    print()
EOF

# Half a second of an A chord, mono, 16 bits at 48 kHz.
chord="$out/chord.wav"
chord_samples=24000
# What an export in a session covers: the chord and the quarter second of tail the session
# script gives the session's range.
range_samples=36000
[ -f "$chord" ] || "$py" "$root/scripts/pluck-chord.py" "$chord" "$chord_samples"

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

# exporting DIR ID K CORES: one export apart, with its own trace folder; prints its outcome
# (ok, failed, hung, timeout) and seconds.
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

# line_up DIR ID EXPORT PINNED OUTCOME SECONDS WAV: lines a finished export up against its
# way's reference (the caller's `reference` and `referenceWav`, which the first good export
# sets) and records it.
line_up() {
    local dir="$1" id="$2" export="$3" pinned="$4" outcome="$5" seconds="$6" wav="$7" shift=- residual=- left=-
    if [ "$outcome" = ok ] && [ -z "$reference" ]; then
        reference="$export" referenceWav="$wav" outcome=reference shift=0 residual=0
    elif [ "$outcome" = ok ]; then
        read -r shift residual left <<< "$("$py" "$out/align.py" "$referenceWav" "$wav")"
        # Exact: the same samples, but for the dither of a session's 16-bit export (Ardour's
        # WAV preset dithers): two such exports differ by a few of its steps.
        if [ "$shift" = - ]; then
            outcome=failed
        elif [ "$shift" != 0 ]; then
            outcome=shifted
        elif awk -v r="$residual" -v l="$left" 'BEGIN { exit !(r + 0 < 1e-4 || l + 0 < 8.0 / 32768) }'; then
            outcome=exact
        else
            outcome=differs
        fi
    fi
    printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n" "$id" "$export" "$pinned" "$outcome" "$shift" "$residual" "$seconds" \
        "${reference:--}" >> "$dir/results.tsv"
    # Only the exports that need reading again keep their audio.
    case "$outcome" in reference|shifted|differs) ;; *) rm -f "$wav" ;; esac
}

# exporting_apart DIR ID CORES: the recipe's exports apart.
exporting_apart() {
    local dir="$1" id="$2" cores="$3" reference="" referenceWav="" k outcome seconds pinned
    for ((k = 1; k <= exports; ++k)); do
        pinned=-
        [ $((k % 3)) = 2 ] && pinned="$cores"
        read -r outcome seconds <<< "$(exporting "$dir" "$id" "$k" "$pinned")"
        line_up "$dir" "$id" "$k" "$pinned" "$outcome" "$seconds" "$dir/exports/$k.wav"
    done
}

# exporting_in_session DIR ID CORES: the recipe's exports one after another in one Ardour
# session, each one's stretch of time in DIR/windows.tsv; after a hung or crashed export the
# rest run in a new session.
exporting_in_session() {
    local dir="$1" id="$2" pinned="$3" reference="" referenceWav="" first=1 run=0 k
    local pin=()
    [ "$pinned" = - ] || pin=(taskset -c "$pinned")
    while [ "$first" -le "$exports" ]; do
        run=$((run + 1))
        local log="$dir/logs/session-$run.log" traces="session-$run"
        TONEWELL_LATENCY_TRACE="$dir/traces/$traces/" "${pin[@]}" timeout -k 5 $((60 + 10 * exports)) "$luasession" \
            "$root/scripts/latency-slip-exports.lua" "$dir/sessions/$id" "$id" "$dir/exports" "$range_samples" "$first" \
            "$exports" > "$log" 2>&1 &
        local pid=$! heard lines=0 count now hung=0
        heard=$(date +%s)
        while kill -0 "$pid" 2> /dev/null; do
            sleep 0.2
            count=$(grep -c "^EXPORT" "$log")
            now=$(date +%s)
            if [ "$count" != "$lines" ]; then lines="$count" heard="$now"; fi
            if grep -q "^LOADED" "$log" && [ $((now - heard)) -gt 30 ]; then
                hung=1
                kill -TERM "$pid" 2> /dev/null
                break
            fi
        done
        wait "$pid"
        local rc=$? start end state previous=0 outcome seconds
        for ((k = first; k <= exports; ++k)); do
            start=$(awk -v k="$k" '$1 == "EXPORT" && $2 == k && $3 == "start" { print $4 }' "$log")
            [ -n "$start" ] || break
            state="" end=""
            read -r state end <<< "$(awk -v k="$k" '$1 == "EXPORT" && $2 == k && $3 != "start" { print $3, $4 }' "$log")"
            seconds=-
            if [ -z "$state" ]; then
                outcome=failed
                [ "$rc" = 124 ] || [ "$rc" = 137 ] && outcome=timeout
                [ "$hung" = 1 ] && outcome=hung
                end=$((start + 1))
            elif [ "$state" = done ] && [ -s "$dir/exports/$id-s$k.wav" ]; then
                outcome=ok seconds=$(echo "scale=3; ($end - $start) / 1000000" | bc)
            else
                outcome=failed
            fi
            printf "s%d\t%s\t%s\t%s\n" "$k" "$traces" "$previous" "$end" >> "$dir/windows.tsv"
            line_up "$dir" "$id" "s$k" "$pinned" "$outcome" "$seconds" "$dir/exports/$id-s$k.wav"
            previous="$end"
            if [ -z "$state" ]; then k=$((k + 1)); break; fi
        done
        # A session that would not load or begin an export: the rest are failed.
        if [ "$k" = "$first" ]; then
            for ((; k <= exports; ++k)); do
                line_up "$dir" "$id" "s$k" "$pinned" failed - "$dir/exports/$id-s$k.wav"
            done
        fi
        first="$k"
    done
}

# recipe ID TARGET FORMAT STRICT MODE INDEX: makes the session and exports it.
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

    local k pinned=-
    [ $((index % 3)) = 1 ] && pinned="$cores"
    if [ -n "$failed" ]; then
        for ((k = 1; k <= exports; ++k)); do
            [ "$ways" = session ] || printf "%s\t%d\t-\tfailed-%s\t-\t-\t0\t-\n" "$id" "$k" "$failed" >> "$dir/results.tsv"
            [ "$ways" = apart ] || printf "%s\ts%d\t%s\tfailed-%s\t-\t-\t0\t-\n" "$id" "$k" "$pinned" "$failed" >> "$dir/results.tsv"
        done
    else
        [ "$ways" = session ] || exporting_apart "$dir" "$id" "$cores"
        [ "$ways" = apart ] || exporting_in_session "$dir" "$id" "$pinned"
    fi
    rm -rf "$home"
}

if [ "$summaryOnly" = 0 ]; then
    echo "hunt: $exports exports of each recipe ($ways), $jobs recipes at once, pinned exports on ${pairs}; results in $out"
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
echo "exports by recipe group (product-format-strict I/O, apart or in a session): all, exact, shifted, differs, failed, hung," \
    "timeout; pinned to two cores"
awk -F'\t' '{ split ($1, p, "-"); g = p[1] "-" p[2] "-" p[3] ($2 ~ /^s/ ? " session" : " apart"); all[g]++
             o = $4 ~ /^failed/ ? "failed" : $4 == "reference" ? "exact" : $4; n[g, o]++; if ($3 != "-") pin[g]++ }
    END { for (g in all) printf "  %-40s %5d %5d %5d %5d %5d %5d %5d; %5d\n", g, all[g], n[g, "exact"], n[g, "shifted"],
                                 n[g, "differs"], n[g, "failed"], n[g, "hung"], n[g, "timeout"], pin[g] }' "$results" | sort
awk -F'\t' '{ w = $2 ~ /^s/ ? "all in a session" : "all apart"; all[w]++; all["all"]++; if ($3 != "-") { pin[w]++; pin["all"]++ }
              o = $4 ~ /^failed/ ? "failed" : $4 == "reference" ? "exact" : $4; n[w, o]++; n["all", o]++ }
    END { for (w in all) printf "  %-40s %5d %5d %5d %5d %5d %5d %5d; %5d\n", w, all[w], n[w, "exact"], n[w, "shifted"],
                                 n[w, "differs"], n[w, "failed"], n[w, "hung"], n[w, "timeout"], pin[w] }' "$results" | sort
echo "(exact counts each way's first good export of a recipe, its reference)"
echo "shifted exports (recipe, export, pinned cores, shift, residual):"
awk -F'\t' '$4 == "shifted" { printf "  %s %s %s %+d samples, residual %s\n", $1, $2, $3, $5, $6 }' "$results"
echo "shifts by size:"
awk -F'\t' '$4 == "shifted" { print "  " $5 " samples" }' "$results" | sort | uniq -c
echo "recipes most of whose exports made one way are shifted against the first (the first may be the odd one):"
awk -F'\t' '{ w = $1 ($2 ~ /^s/ ? " session" : " apart") } $4 == "shifted" { s[w "\t" $5]++ } $4 != "reference" { all[w]++ }
    END { for (k in s) { split (k, f, "\t"); if (2 * s[k] > all[f[1]]) print "  " f[1] ": " s[k] " of " all[f[1]] " by " f[2] } }' "$results"
echo "differing exports (no shift, other samples):"
awk -F'\t' '$4 == "differs" { printf "  %s %s %s residual %s\n", $1, $2, $3, $6 }' "$results"

echo "the traces of every export that came out, each instance's verdict (what it last told the host against the total"
echo "its chain ran with by the export's end) and the latency it told:"
"$py" "$out/traces.py" --tally "$results" "$out/recipes"

shifted=()
while IFS=$'\t' read -r id k _ outcome shift _ _ reference; do
    [ "$outcome" = shifted ] && shifted+=("$out/recipes/$id|$k|$reference|$shift")
done < "$results"
if [ ${#shifted[@]} -gt 0 ]; then
    "$py" "$out/traces.py" "${shifted[@]}" > "$out/shifted.txt"
    echo "the traces of the shifted exports: $out/shifted.txt; their verdicts:"
    grep -E "^[^ ]|^    [^ ]" "$out/shifted.txt" | sed 's/^/  /'
fi
