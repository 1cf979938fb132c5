#!/bin/sh
# Runs each libFuzzer target for SECONDS seconds (default 12: about two and a
# half minutes for all twelve), after building them with clang into build-fuzz.
# Without a TARGET the whole fuzz build is made (every program and test as
# well), so that it is known to build as a whole.
#
#   scripts/fuzz.sh [SECONDS] [TARGET...]
#
# Targets: names rounds times lights lednums putimage loaders journal spoken wav players, and pkwtool's and the
# simulator's tool_import tool_roundtrip tool_league tool_simscript tool_players (default: all). Each target
# grows a working corpus in build-fuzz/fuzz-corpus/TARGET, seeded from
# tests/fuzz/corpus/TARGET (toolcorpus/TARGET) and tests/fuzz/regress/TARGET. A finding is saved
# in build-fuzz/fuzz-findings/ and makes the script fail; keep it as a test
# by copying it into tests/fuzz/regress/TARGET/ under a name that says what
# it found. The build folder can be changed with PICKWATCH_FUZZ_BUILD.
set -eu

seconds=${1:-12}
[ $# -gt 0 ] && shift
chosen=$*
targets=${chosen:-names rounds times lights lednums putimage loaders journal spoken wav players tool_import tool_roundtrip tool_league tool_simscript tool_players}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICKWATCH_FUZZ_BUILD:-$root/build-fuzz}

cmake -S "$root" -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DPICKWATCH_FUZZ=ON -DPICKWATCH_SDL=OFF >/dev/null
jobs=$(nproc 2>/dev/null || echo 2)
if [ -z "$chosen" ]; then
    cmake --build "$build" -j "$jobs" >/dev/null
else
    for target in $targets; do
        cmake --build "$build" --target "${target}_fuzz" -j "$jobs" >/dev/null
    done
fi

mkdir -p "$build/fuzz-findings"
failed=""
for target in $targets; do
    corpus="$build/fuzz-corpus/$target"
    mkdir -p "$corpus"
    seeds="$root/tests/fuzz/corpus/$target"
    [ -d "$seeds" ] || seeds="$root/tests/fuzz/toolcorpus/$target"
    [ -d "$root/tests/fuzz/regress/$target" ] && seeds="$seeds $root/tests/fuzz/regress/$target"
    log="$build/fuzz-findings/$target.log"
    echo "fuzzing $target for $seconds s"
    # shellcheck disable=SC2086  # seeds is a list of folders
    if "$build/${target}_fuzz" -max_total_time="$seconds" -timeout=10 \
        -print_final_stats=1 -artifact_prefix="$build/fuzz-findings/$target-" \
        "$corpus" $seeds >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "  $runs executions, no finding"
    else
        echo "  FINDING: see $log"
        grep -E 'ERROR|broken rule|SUMMARY|Test unit written' "$log" | sed 's/^/  /' || true
        failed="$failed $target"
    fi
done

if [ -n "$failed" ]; then
    echo "fuzz findings in:$failed"
    exit 1
fi
echo "no findings"
