#!/usr/bin/env bash
# MorrowgateAmp's first window and its quit on two pinned cores: how long after its window
# maps the cabin is drawn, and how long the program takes to end once its window is asked to
# close. Each run starts the program afresh (own HOME, the build's art) under its own Xvfb,
# pinned with taskset to two cores; with --busy two endless loops share those cores with it,
# as a busy machine does. The X server and the watcher run on the other cores. The quit is
# asked by SIGTERM, as a session manager asks (--close: a WM_DELETE_WINDOW message instead).
#
#   bench/solvane/first-window.sh [--build DIR (whose program and art run; the watcher is this
#                                 checkout's)] [--runs N] [--cores A,B] [--busy] [--watch S]
#                                 [--close] [--dump DIR]
#
# Prints each run's figures (see WindowWatch.cpp) and then the medians.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build"
runs=5
cores=""
busy=0
watch=25
close=0
extra=()
while [ $# -gt 0 ]; do
    case "$1" in
        --build) build="$2"; shift 2 ;;
        --runs) runs="$2"; shift 2 ;;
        --cores) cores="$2"; shift 2 ;;
        --busy) busy=1; shift ;;
        --watch) watch="$2"; shift 2 ;;
        --close) close=1; shift ;;
        --dump) extra+=(--dump "$2"); mkdir -p "$2"; shift 2 ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
done
program="$build/src/apps/MorrowgateAmpProgram_artefacts/Release/Standalone/MorrowgateAmp"
watcher="${TONEWELL_WATCHER:-$root/build/bench/solvane/solvane_window_watch}"
for f in "$program" "$watcher"; do
    [ -x "$f" ] || { echo "missing $f (build MorrowgateAmpProgram and solvane_window_watch)" >&2; exit 2; }
done
last=$(($(nproc) - 1))
[ -n "$cores" ] || cores="$((last - 1)),$last"
a="${cores%,*}"
b="${cores#*,}"
others=""
for ((c = 0; c <= last; ++c)); do
    [ "$c" = "$a" ] || [ "$c" = "$b" ] || others="${others:+$others,}$c"
done

work="$(mktemp -d)"
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

display=""
for n in $(seq 90 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || { echo "no free display" >&2; exit 2; }
taskset -c "$others" Xvfb "$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done

if [ "$busy" = 1 ]; then
    for c in "$a" "$b"; do
        taskset -c "$c" sh -c 'while :; do :; done' &
        pids+=($!)
    done
fi

echo "MorrowgateAmp on cores $cores$([ "$busy" = 1 ] && echo ' (busy)'), $runs runs, $watch s watched each"
results="$work/results"
: >"$results"
for run in $(seq "$runs"); do
    home="$work/home-$run"
    mkdir -p "$home"
    line=$(env HOME="$home" XDG_CONFIG_HOME="$home/.config" DISPLAY="$display" \
        TONEWELL_FACTORY_DIR="$build/factory" \
        taskset -c "$others" "$watcher" --watch "$watch" $([ "$close" = 1 ] || echo --sigterm) "${extra[@]}" -- \
        taskset -c "$cores" "$program" 2>"$work/run-$run.log" || true)
    echo "run $run: ${line:-failed: $(tail -3 "$work/run-$run.log" | tr '\n' ' ')}"
    [ -n "$line" ] && echo "$line" >>"$results"
done

median() {
    grep -o "$1=[-0-9.]*" "$results" | cut -d= -f2 | sort -g | awk '{ v[NR] = $1 } END {
        if (NR == 0) { print "n/a"; exit }
        if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() {
    grep -o "$1=[-0-9.]*" "$results" | cut -d= -f2 | sort -g | awk 'NR == 1 { lo = $1 } { hi = $1 } END { if (NR) print lo " to " hi }'
}
echo "median: whole cabin up $(median cabin_s) s ($(range cabin_s); -1: never), face settled $(median still_s) s ($(range still_s)), quit $(median quit_s) s ($(range quit_s))"
