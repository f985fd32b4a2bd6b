#!/usr/bin/env bash
# Runs scripts/run.sh and scripts/build.sh against a stub cmake that only records its
# calls (and stub package tools that report everything installed), with a stand-in
# program in a scratch build folder. Checks that run.sh builds only the program and the
# plug-ins with the asked job count and then starts the program, and how build.sh reads
# its job count, configure options and targets. Nothing is built or installed.
set -euo pipefail
scripts="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

stubs="$work/bin"
mkdir -p "$stubs"
cat > "$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
printf 'install ok installed'
STUB
cat > "$stubs/cmake" <<'STUB'
#!/usr/bin/env bash
echo "cmake $*" >> "$STUB_LOG"
STUB
cat > "$stubs/nproc" <<'STUB'
#!/usr/bin/env bash
echo 5
STUB
chmod +x "$stubs"/*

build="$work/build"
program="$build/src/apps/Tonewell_artefacts/Release/Standalone/Tonewell"
mkdir -p "$(dirname "$program")"
cat > "$program" <<'STUB'
#!/usr/bin/env bash
echo "program started with: $*"
STUB
chmod +x "$program"
root="$(cd "$scripts/.." && pwd)"

failures=0
# check <name> <expected log> <expected output line or ""> <command...>
check() {
    local name="$1" expected="$2" said="$3"; shift 3
    local log="$work/$name.log" out="$work/$name.out" status=0
    : > "$log"
    STUB_LOG="$log" PATH="$stubs:$PATH" TONEWELL_BUILD_DIR="$build" "$@" > "$out" 2>&1 || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAIL $name: ended with $status"; cat "$out"; failures=$((failures + 1))
    elif [ "$(cat "$log")" != "$expected" ]; then
        echo "FAIL $name: expected"; echo "$expected"; echo "got"; cat "$log"; failures=$((failures + 1))
    elif [ -n "$said" ] && ! grep -qxF "$said" "$out"; then
        echo "FAIL $name: no line '$said' in"; cat "$out"; failures=$((failures + 1))
    else
        echo "ok   $name"
    fi
}
configure="cmake -S $root -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release"

check run-default "$configure
cmake --build $build -j 5 --target programs" "program started with: " \
    env -u TONEWELL_JOBS bash "$scripts/run.sh"
check run-jobs-and-arguments "$configure
cmake --build $build -j 2 --target programs" "program started with: --one two" \
    env TONEWELL_JOBS=2 bash "$scripts/run.sh" --one two
# run.sh says that it installs nothing, and how to install.
if grep -qF "nothing installed (to install: cmake --install $build" "$work/run-default.out"; then
    echo "ok   run-default says how to install"
else
    echo "FAIL run-default: no word on installing in"; cat "$work/run-default.out"; failures=$((failures + 1))
fi
check build-everything "$configure
cmake --build $build -j 5" "" bash "$scripts/build.sh"
check build-jobs-options-targets "$configure -DTONEWELL_BENCH=OFF
cmake --build $build -j 3 --target programs tonewell_gallery" "" \
    bash "$scripts/build.sh" -j 3 -DTONEWELL_BENCH=OFF programs tonewell_gallery
check build-jobs-joined "$configure
cmake --build $build -j 7" "" bash "$scripts/build.sh" -j7

# A job count that is not a positive number stops before anything runs.
for bad in "-j 0" "-j many" "-j"; do
    : > "$work/bad.log"
    if STUB_LOG="$work/bad.log" PATH="$stubs:$PATH" TONEWELL_BUILD_DIR="$build" bash "$scripts/build.sh" $bad > "$work/bad.out" 2>&1; then
        echo "FAIL build.sh $bad: accepted"; failures=$((failures + 1))
    elif [ -s "$work/bad.log" ]; then
        echo "FAIL build.sh $bad: ran cmake"; failures=$((failures + 1))
    else
        echo "ok   build.sh $bad refused: $(cat "$work/bad.out")"
    fi
done

[ "$failures" -eq 0 ]
