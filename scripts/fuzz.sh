#!/bin/sh
# Runs the libFuzzer targets for SECONDS seconds of fuzzing in all (default
# 180), shared evenly among them, after building them with clang into
# build-fuzz; they run side by side, one a core, so the wall time is SECONDS
# divided by the cores. Without a TARGET every target the build makes is run (the
# list is the build's own, build-fuzz/fuzz-targets.txt, so that none is left
# out) and the whole fuzz build is made (every program and test as well),
# so that it is known to build as a whole.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: the file readers (names rounds times lights lednums putimage loaders journal leaguenote spoken wav
# players),
# pkwtool's and the simulator's (tool_import tool_roundtrip tool_league tool_simscript tool_players tool_report),
# and any the build adds. Each target
# grows a working corpus in build-fuzz/fuzz-corpus/TARGET, seeded from its
# seed folder in tests/fuzz (corpus/ or toolcorpus/, as the build's list
# names it) and tests/fuzz/regress/TARGET. A finding is saved
# in build-fuzz/fuzz-findings/ and makes the script fail; keep it as a test
# by copying it into tests/fuzz/regress/TARGET/ under a name that says what
# it found. The build folder can be changed with PICKWATCH_FUZZ_BUILD.
set -eu

total=${1:-180}
[ $# -gt 0 ] && shift
chosen=$*
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICKWATCH_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPICKWATCH_FUZZ=ON -DPICKWATCH_SDL=OFF >/dev/null
list="$build/fuzz-targets.txt"
targets=${chosen:-$(cut -d' ' -f1 "$list")}
count=$(echo $targets | wc -w)
seconds=$((total / count))
[ "$seconds" -ge 1 ] || seconds=1
jobs=$(nproc 2>/dev/null || echo 2)
if [ -z "$chosen" ]; then
    cmake --build "$build" -j "$jobs" >/dev/null
else
    for target in $targets; do
        cmake --build "$build" --target "${target}_fuzz" -j "$jobs" >/dev/null
    done
fi

mkdir -p "$build/fuzz-findings"
# fuzzone TARGET: one target's run, its verdict in fuzz-findings/TARGET.result.
fuzzone() {
    target=$1
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    seeds=$(awk -v name="$target" '$1 == name { print $2 }' "$list")
    [ -d "$root/tests/fuzz/regress/$target" ] && seeds="$seeds $root/tests/fuzz/regress/$target"
    log="$build/fuzz-findings/$target.log"
    # shellcheck disable=SC2086  # seeds is a list of folders
    if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
        "$corpus" $seeds >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "  $runs executions, no finding" >"$build/fuzz-findings/$target.result"
    else
        {
            echo "  FINDING: see $log"
            grep -E 'ERROR|broken rule|SUMMARY|Test unit written' "$log" | sed 's/^/  /' || true
        } >"$build/fuzz-findings/$target.result"
    fi
}

for target in $targets; do
    grep -q "^$target " "$list" ||
        { echo "no fuzz target $target (the build makes: $(cut -d' ' -f1 "$list" | tr '\n' ' '))"; exit 2; }
done
# The targets run side by side, one a core (a fuzzer is one process), in
# batches: each gets its seconds whatever the number of cores, and the
# whole takes the seconds of one batch for each.
failed=""
batch=""
inbatch=0
for target in $targets ""; do
    if [ -n "$target" ]; then
        rm -f "$build/fuzz-findings/$target.result"
        fuzzone "$target" &
        batch="$batch $target"
        inbatch=$((inbatch + 1))
        [ "$inbatch" -lt "$jobs" ] && continue
    fi
    wait
    for done in $batch; do
        echo "fuzzed $done for $seconds s"
        cat "$build/fuzz-findings/$done.result"
        grep -q "FINDING" "$build/fuzz-findings/$done.result" && failed="$failed $done"
    done
    batch=""
    inbatch=0
done

if [ -n "$failed" ]; then
    echo "fuzz findings in:$failed"
    exit 1
fi
echo "no findings"
