#!/bin/sh
# Builds the whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer
# into build-asan and runs it with ctest; any finding fails the run.
#
#   scripts/sanitize.sh [CMAKE-OPTION...]
#
# Uses the default C++ compiler (g++); CXX=clang++ CC=clang picks clang. Extra
# arguments go to cmake (for example -DPICKWATCH_SDL=OFF). The build folder
# can be changed with PICKWATCH_ASAN_BUILD.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICKWATCH_ASAN_BUILD:-$root/build-asan}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DPICKWATCH_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$jobs"

# Leaks count as findings; UBSan stops at its first report (the build also
# passes -fno-sanitize-recover) and prints where it happened.
asan=${ASAN_OPTIONS:-strict_string_checks=1:detect_stack_use_after_return=1}
UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export UBSAN_OPTIONS
cd "$build"

# The tests labelled sdl run the real SDL program (on a display server of
# their own); the system libraries behind SDL (D-Bus, the Mesa drivers) keep
# a little memory they never free, which LeakSanitizer reports without a
# usable stack. Those tests run with every check but the leak check; all
# others with it.
status=0
ASAN_OPTIONS="$asan:detect_leaks=1" ctest --output-on-failure -j "$jobs" -LE '^sdl$' || status=1
if ctest -N -L '^sdl$' | grep -q 'Total Tests: [1-9]'; then
    ASAN_OPTIONS="$asan:detect_leaks=0" ctest --output-on-failure -j "$jobs" -L '^sdl$' || status=1
fi
exit $status
