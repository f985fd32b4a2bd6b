#!/usr/bin/env bash
# Runs headless Ardour 7.3 sessions that hold our plug-ins many times, each run in fresh
# folders, under a heap checker that sees the plug-ins' code, to tell whether a rare crash as
# Ardour loads a session is ours. A run makes its sessions with the suite's Ardour scripts
# (tests/au/*.lua) and loads each one in ardour7-export, as a user's export does.
# Usage: ardour-heap-hunt.sh [options] RECIPE...
#   -t TOOL     plain: the plug-ins as built, glibc's own heap checks (default)
#               asan: the sanitized builds (tests/au/render_asan.cmake: targets
#                     <Product>Asan_VST3 and <Product>Asan_LV2; the amps' need
#                     -DTONEWELL_RENDER_ASAN_ALL=ON), AddressSanitizer's runtime preloaded
#                     into Ardour, whose allocator then checks every heap call
#               valgrind: the plug-ins as built, every Ardour program under memcheck
#   -n RUNS     runs of each recipe (default 10)
#   -j JOBS     runs side by side (default 3)
#   -c CPUS     cores everything runs on, taskset's list (default 10-14)
#   -l LOOPS    busy loops beside the runs, on the same cores (default 0)
#   -r RDF      system: Ardour reads the machine's LADSPA descriptions, as a user's does
#               (default); empty: an empty folder of them, as the suite runs it
#   -p NAMES    on: Ardour reads its MIDI patch name files (default); off: a data folder
#               without them, as the suite's exports have
#   -b DIR      build tree (default ./build of this checkout, or $TONEWELL_BUILD_DIR)
#   -o DIR      results (default a new folder under /tmp); a run's folder is kept only when
#               a step of it did not end cleanly (-k keeps every one)
# Recipes:
#   series-lv2[:PRODUCT]      the amp (default MossdenAmp) twice in series as LV2 on a mono
#                             track without strict I/O
#   rig-vst3                  the rig as VST3 alone on a mono track (strict I/O)
#   suite-two[:PRODUCT]       the sessions of the suite's two-instance test for a product
#                             (default the rig), exported as that test exports them
#   suite-sessions[:PRODUCT]  the suite's session test for a product (made, exported,
#                             changed, saved, reopened and exported again in one Ardour run)
#   control                   Ardour's own compressor twice in series, none of our bundles
#   bare                      Ardour starts its engine and ends, with no session nor plug-in
# Every step's outcome is a line of OUT/results.tsv (recipe, run, step, exit code, outcome,
# seconds, whether it printed a liblrdf error); the counts are printed at the end. Outcomes:
# clean, no-output (an export that ended well but wrote nothing), asan (a sanitizer report),
# valgrind (memcheck reported errors), each -ours when a frame of it lies in our bundles;
# glibc (an abort with a message of glibc's heap checks), signal-N, timeout (ended by
# SIGQUIT, so it leaves a core too), exit-N. A step that dumped core has its threads'
# stacks in STEP.stacks.txt beside the core. The asan tool needs patchelf, valgrind needs
# valgrind (both Debian packages).
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

tool=plain runs=10 jobs=3 cpus=10-14 loops=0 rdf=system names=on keep=0 out=""
build="${TONEWELL_BUILD_DIR:-$root/build}"
usage() { sed -n '2,/^set -uo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//' >&2; exit 2; }
while getopts "t:n:j:c:l:r:p:b:o:kh" option; do
    case "$option" in
        t) tool="$OPTARG" ;; n) runs="$OPTARG" ;; j) jobs="$OPTARG" ;; c) cpus="$OPTARG" ;;
        l) loops="$OPTARG" ;; r) rdf="$OPTARG" ;; p) names="$OPTARG" ;; b) build="$OPTARG" ;;
        o) out="$OPTARG" ;; k) keep=1 ;; *) usage ;;
    esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || usage
recipes=("$@")
case "$tool" in plain|asan|valgrind) ;; *) usage ;; esac
case "$rdf" in system|empty) ;; *) usage ;; esac
case "$names" in on|off) ;; *) usage ;; esac

. "$root/scripts/ardour-programs.sh"
[ "$tool" != valgrind ] || command -v valgrind > /dev/null || { echo "valgrind is not installed" >&2; exit 1; }

out="${out:-$(mktemp -d /tmp/ardour-heap-hunt.XXXXXX)}"
mkdir -p "$out/runs"
out="$(cd "$out" && pwd)"
results="$out/results.tsv"
: > "$results"

# The products' names in Ardour by target.
name_of() { [ "$1" = QuarrybellAmps ] && echo "Quarrybell Amps" || echo "$1"; }
target_of() { [ "$1" = "Quarrybell Amps" ] && echo QuarrybellAmps || echo "$1"; }
products=(QuarrybellAmps MossdenAmp BrassLarkAmp TinFinchAmp CopperWrenAmp MorrowgateAmp)

# The bundles every run finds: the products as built, or their sanitized builds in bundles
# of their own (the LV2 ones with their uninstrumented twins' Turtle, as the render test
# makes them). A product without a sanitized build is left out of an asan hunt.
bundles="$out/bundles"
mkdir -p "$bundles/lv2" "$bundles/vst3"
for target in "${products[@]}"; do
    name="$(name_of "$target")"
    release="$build/src/au/${target}_artefacts/Release"
    ls "$release/LV2/$name.lv2/"*.so > /dev/null 2>&1 || continue
    if [ "$tool" = asan ]; then
        modules="$build/tests/au/${target}Asan_modules"
        binary="$(basename "$(ls "$release/LV2/$name.lv2/"*.so)")"
        [ -f "$modules/lv2/$binary" ] && [ -f "$modules/vst3/$name.so" ] || continue
        mkdir -p "$bundles/lv2/$name.lv2" "$bundles/vst3/$name.vst3/Contents/x86_64-linux"
        ln -sf "$modules/lv2/$binary" "$bundles/lv2/$name.lv2/$binary"
        cp "$release/LV2/$name.lv2/"*.ttl "$bundles/lv2/$name.lv2/"
        ln -sf "$modules/vst3/$name.so" "$bundles/vst3/$name.vst3/Contents/x86_64-linux/$name.so"
    else
        ln -sfn "$release/LV2/$name.lv2" "$bundles/lv2/$name.lv2"
        ln -sfn "$release/VST3/$name.vst3" "$bundles/vst3/$name.vst3"
    fi
done

# A data folder without the MIDI patch name files, everything else Ardour's own.
data=/usr/share/ardour7
if [ "$names" = off ]; then
    data="$out/ardour-data"
    mkdir -p "$data/patchfiles"
    for entry in /usr/share/ardour7/*; do
        [ "$(basename "$entry")" = patchfiles ] || ln -sfn "$entry" "$data/"
    done
fi

# Half a second of an A chord, mono, 16 bits at 48 kHz.
chord="$out/chord.wav"
chord_samples=24000
python3 "$root/scripts/pluck-chord.py" "$chord" "$chord_samples"

# A preloaded runtime starts at the first heap call, and the first ones come from the
# constructors of libraries Ardour's programs need: libgpg-error's (in bindtextdomain's lock)
# and libp11-kit's (in newlocale's). The runtime then starts inside that lock, takes it again
# (dlerror's message lookup) and leaves it broken, so the program hangs at its next
# bindtextdomain or at its exit. Copies of those libraries that need the runtime make it
# start before them.
asan_runtime="$(gcc -print-file-name=libasan.so)"
asan_first="$out/asan-first"
if [ "$tool" = asan ]; then
    [ -f "$asan_runtime" ] || { echo "no AddressSanitizer runtime ($asan_runtime)" >&2; exit 1; }
    command -v patchelf > /dev/null || { echo "patchelf is not installed (apt-get install patchelf)" >&2; exit 1; }
    mkdir -p "$asan_first"
    runtime_soname="$(basename "$(readlink -f "$asan_runtime")" | sed 's/\.so\.\([0-9]*\).*/.so.\1/')"
    for library in libgpg-error.so.0 libp11-kit.so.0; do
        cp "/usr/lib/x86_64-linux-gnu/$library" "$asan_first/"
        patchelf --add-needed "$runtime_soname" "$asan_first/$library"
    done
fi
# Ardour 7.3 hands an LV2 plug-in its atom sequences 4 bytes off the 8-byte alignment the
# events' 64-bit times need (the sequence follows three 32-bit words in its buffer), so
# JUCE's reading of every event there is misaligned: a read x86 does as any other, and no
# heap fault. Those reports are left out, so a run goes on to what the hunt is after.
ubsan_suppressions="$out/ubsan.supp"
printf 'alignment:juce_LV2Common.h\nalignment:juce_LV2_Client.cpp\n' > "$ubsan_suppressions"

# The rows of the suite's two-instance script (tests/au/ArdourTwoInstances.lua) for a
# recipe: id|format|layout|first|second|inputs|strict|control|value. Those without a control
# are exported, but those setting the output trim.
two_rows() {
    local recipe="$1" product="$2"
    case "$recipe" in
        series-lv2) echo "series|LV2|series|$product|$product|1|0|-|0" ;;
        rig-vst3) echo "rig|VST3|single|Quarrybell Amps|Quarrybell Amps|1|1|-|0" ;;
        control) echo "control|LV2|series|ACE Compressor|ACE Compressor|1|0|-|0" ;;
        suite-two)
            local next="MossdenAmp"
            [ "$product" = "Quarrybell Amps" ] || next="Quarrybell Amps"
            for format in LV2 VST3; do
                local trim=-6
                [ "$format" = VST3 ] && trim=0.375
                echo "$format-series|$format|series|$product|$product|1|1|-|0"
                echo "$format-tracks|$format|tracks|$product|$product|1|1|-|0"
                echo "$format-trim|$format|single|$product|$product|1|1|Output Trim|$trim"
            done
            echo "LV2-pair|LV2|tracks|$product|$next|1|1|-|0"
            for value in 0 0.5 1; do echo "VST3-mode$value|VST3|single|$product|$product|1|0|Stereo Mode|$value"; done ;;
    esac
}

# The suite's session script's rows (tests/au/ArdourSessions.lua): id|format|name|inputs|strict|control|value.
session_rows() {
    local product="$1"
    for format in LV2 VST3; do
        local trim=-6
        [ "$format" = VST3 ] && trim=0.375
        echo "$format-1-strict|$format|$product|1|1|Output Trim|$trim"
        echo "$format-1-loose|$format|$product|1|0|Output Trim|$trim"
        echo "$format-2-strict|$format|$product|2|1|Output Trim|$trim"
    done
}

# step RUNDIR NAME SECONDS PROGRAM ARGS...: runs one Ardour program in RUNDIR under the hunt's
# tool, with core dumps on, and records its outcome. The environment is the caller's.
step() {
    local dir="$1" name="$2" seconds="$3"
    shift 3
    local program="$1" started ended rc outcome wants="${WANTS:-}"
    local wrap=()
    case "$tool" in
        asan)
            # Only the Ardour program gets the runtime, not timeout.
            wrap=(env "LD_PRELOAD=$asan_runtime" "LD_LIBRARY_PATH=$asan_first:$LD_LIBRARY_PATH"
                  "ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:halt_on_error=1:verify_asan_link_order=0:disable_coredump=0:log_path=$dir/$name.asan"
                  "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$ubsan_suppressions:log_path=$dir/$name.ubsan")
            seconds=$((seconds * 3)) ;;
        valgrind)
            wrap=(valgrind --tool=memcheck --error-exitcode=99 --num-callers=40 --track-origins=no
                  --log-file="$dir/$name.valgrind.%p")
            seconds=$((seconds * 20)) ;;
    esac
    started=$(date +%s)
    (cd "$dir" && ulimit -c unlimited && exec timeout -s QUIT -k 10 "$seconds" "${wrap[@]}" "$@") > "$dir/$name.log" 2>&1
    rc=$?
    ended=$(date +%s)

    if cat "$dir/$name".asan* "$dir/$name".ubsan* "$dir/$name.log" 2> /dev/null | grep -q -E "ERROR: AddressSanitizer|runtime error:"; then
        outcome=asan
    elif [ "$tool" = valgrind ] && [ "$rc" = 99 ]; then
        outcome=valgrind
    elif [ "$rc" = 0 ] && [ -n "$wants" ] && [ ! -s "$wants" ]; then
        outcome=no-output
    elif [ "$rc" = 0 ]; then
        outcome=clean
    elif [ "$rc" = 124 ] || [ "$rc" = 137 ]; then
        outcome=timeout
    elif [ "$rc" = 134 ] && grep -q -E "corrupted|free\(\)|malloc|double free|realloc\(\)|unaligned" "$dir/$name.log"; then
        outcome=glibc
    elif [ "$rc" -gt 128 ]; then
        outcome="signal-$((rc - 128))"
    else
        outcome="exit-$rc"
    fi
    # A report is ours when a frame of it lies in one of our bundles: their binaries, our
    # sources or JUCE's (compiled into them).
    local ours="\.(lv2|vst3)/|/src/(au|apps|products|processor|chain|cabinet|devices|nam|tuner)/|/usr/share/juce/"
    if [ "$outcome" = valgrind ] &&
        grep -h -E "^==[0-9]+== +(at|by) " "$dir/$name".valgrind.* | grep -q -E "$ours"; then
        outcome=valgrind-ours
    fi
    if [ "$outcome" = asan ] &&
        cat "$dir/$name".asan* "$dir/$name".ubsan* "$dir/$name.log" 2> /dev/null | grep -E "^ +#[0-9]+ " | grep -q -E "$ours"; then
        outcome=asan-ours
    fi
    local core
    for core in "$dir"/core*; do
        [ -f "$core" ] || continue
        mv "$core" "$dir/$name.core"
        timeout 300 gdb -batch -nx -ex "set pagination off" -ex "info sharedlibrary" -ex "thread apply all bt 40" \
            "$program" "$dir/$name.core" > "$dir/$name.stacks.txt" 2>&1
        break
    done
    local lrdf=0
    grep -q "liblrdf: error" "$dir/$name.log" && lrdf=1
    printf "%s\t%s\t%s\t%s\t%s\t%s\t%s\n" "$(basename "$dir" | cut -d. -f1)" "$(basename "$dir" | cut -d. -f2)" "$name" "$rc" \
        "$outcome" "$((ended - started))" "$lrdf" >> "$results"
    [ "$outcome" = clean ]
}

# run RECIPE[:PRODUCT] INDEX: one run in fresh folders.
run() {
    local spec="$1" index="$2"
    local recipe="${spec%%:*}" product=""
    [ "$spec" != "$recipe" ] && product="$(name_of "${spec#*:}")"
    case "$recipe" in
        series-lv2) product="${product:-MossdenAmp}" ;;
        suite-two|suite-sessions) product="${product:-Quarrybell Amps}" ;;
    esac
    local dir="$out/runs/$recipe.$index"
    rm -rf "$dir"
    mkdir -p "$dir/home/.vst3" "$dir/sessions" "$dir/exports" "$dir/ladspa-rdf"
    local home="$dir/home" clean=1
    export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share"
    export LD_LIBRARY_PATH="$lib" ARDOUR_DATA_PATH="$data" ARDOUR_CONFIG_PATH=/etc/ardour7 ARDOUR_DLL_PATH="$lib"
    export VAMP_PATH="$lib/vamp" GTK_PATH="/etc/ardour7:$lib"
    if [ "$recipe" = control ] || [ "$recipe" = bare ]; then
        export LV2_PATH=/usr/lib/lv2
    else
        export LV2_PATH="$bundles/lv2"
    fi
    if [ "$rdf" = empty ]; then export LADSPA_RDF_PATH="$dir/ladspa-rdf"; else unset LADSPA_RDF_PATH; fi

    # The VST3 plug-ins a recipe uses are scanned into its home, the cache dated ahead.
    local scanned=()
    case "$recipe" in
        rig-vst3) scanned=("Quarrybell Amps") ;;
        suite-two) scanned=("$product" "MossdenAmp" "Quarrybell Amps") ;;
        suite-sessions) scanned=("$product") ;;
    esac
    local name
    for name in "${scanned[@]}"; do
        [ -e "$home/.vst3/$name.vst3" ] && continue
        ln -s "$bundles/vst3/$name.vst3" "$home/.vst3/$name.vst3"
        step "$dir" "scan-$(target_of "$name")" 120 "$scanner" "$home/.vst3/$name.vst3" || clean=0
    done
    touch -d "@$(($(date +%s) + 3))" "$home"/.cache/ardour7/vst/*.v3i 2> /dev/null

    if [ "$recipe" = bare ]; then
        printf 'AudioEngine:set_backend ("None (Dummy)", "", "")\nprint ("DONE")\n' > "$dir/bare.lua"
        step "$dir" bare 120 "$luasession" "$dir/bare.lua" || clean=0
        grep -q "^DONE" "$dir/bare.log" || clean=0
    elif [ "$recipe" = suite-sessions ]; then
        session_rows "$product" > "$dir/rows.txt"
        step "$dir" sessions 600 "$luasession" "$root/tests/au/ArdourSessions.lua" "$dir/rows.txt" "$dir/sessions" "$chord" \
            "$chord_samples" "$dir/exports" || clean=0
        grep -q "^DONE" "$dir/sessions.log" || clean=0
    else
        two_rows "$recipe" "$product" > "$dir/rows.txt"
        if step "$dir" make 300 "$luasession" "$root/tests/au/ArdourTwoInstances.lua" "$dir/rows.txt" "$dir/sessions" "$chord" \
            "$chord_samples" && grep -q "^DONE" "$dir/make.log"; then
            local id control
            while IFS='|' read -r id _ _ _ _ _ _ control _; do
                [ "$control" != "Output Trim" ] || continue
                grep -q "ROW $id made" "$dir/make.log" || { clean=0; continue; }
                WANTS="$dir/exports/$id.wav" step "$dir" "export-$id" 120 "$exporter" -b float -o "$dir/exports/$id.wav" "$dir/sessions/$id" "$id" || clean=0
            done < "$dir/rows.txt"
        else
            clean=0
        fi
    fi
    if [ "$clean" = 1 ] && [ "$keep" = 0 ]; then
        rm -rf "$dir"
    else
        rm -rf "$dir/exports"
    fi
}

# Everything from here on runs on the hunt's cores, busy loops included.
taskset -cp "$cpus" $$ > /dev/null
load_pids=()
stop_load() {
    local pid
    for pid in "${load_pids[@]}"; do kill "$pid" 2> /dev/null; done
}
trap stop_load EXIT
for ((i = 0; i < loops; ++i)); do
    (while :; do :; done) &
    load_pids+=($!)
done

echo "hunt: tool $tool, $runs runs of ${recipes[*]}, $jobs at once on cores $cpus, $loops busy loops, LADSPA descriptions $rdf," \
    "patch names $names; results in $out"
for ((index = 1; index <= runs; ++index)); do
    for spec in "${recipes[@]}"; do
        while [ "$(jobs -rp | wc -l)" -ge $((jobs + loops)) ]; do wait -n; done
        (run "$spec" "$index") &
    done
done
while [ "$(jobs -rp | wc -l)" -gt "$loops" ]; do wait -n; done
stop_load

echo "runs by recipe: all, clean (every step of it clean)"
awk -F'\t' '{ key = $1 "\t" $2; seen[key] = 1; if ($5 != "clean") bad[key] = 1 }
    END { for (key in seen) { split (key, f, "\t"); all[f[1]]++; if (! (key in bad)) clean[f[1]]++ }
          for (r in all) printf "  %-16s %5d %5d\n", r, all[r], clean[r] }' "$results"
echo "steps by kind and outcome:"
awk -F'\t' '{ kind = $3; sub (/-.*/, "", kind); print kind "\t" $5 }' "$results" | sort | uniq -c
echo "steps that printed a liblrdf error: $(awk -F'\t' '$7 == 1' "$results" | wc -l)"
echo "not clean:"
awk -F'\t' '$5 != "clean" { print "  " $1 "." $2 " " $3 ": " $5 " (exit " $4 ")" }' "$results"
# Memcheck's reports by kind and first frames, over every step; those in our bundles marked.
logs=("$out"/runs/*/*.valgrind.*)
if [ -e "${logs[0]}" ]; then
    echo "memcheck's errors (steps reporting it, kind | first frames):"
    for log in "${logs[@]}"; do
        awk '/^==[0-9]+== [A-Z]/ && ! /^==[0-9]+== (Memcheck|Copyright|Using|Command|Parent|HEAP|LEAK|ERROR|For |Rerun|Use --)/ {
                 kind = $0; sub (/^==[0-9]+== /, "", kind); frames = ""; n = 0; next }
             kind != "" && /^==[0-9]+== +(at|by) / {
                 frame = $0; sub (/^==[0-9]+== +(at|by) 0x[0-9A-F]+: /, "", frame)
                 if (n++ < 4) frames = frames " | " frame; next }
             kind != "" && n > 0 { print kind frames; kind = "" }' "$log" | sort -u
    done | sed -E 's/\(in [^)]*\/([^/)]+)\)/(\1)/g; s/std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >/std::string/g' |
        sort | uniq -c | sort -rn | cut -c1-300
fi
