#!/bin/sh
# Builds the threads' meeting points with ThreadSanitizer into build-tsan and
# runs their tests: the live view's server (its tests of the library) and the
# real program's end under a flood of /voice.wav and /events (Esc and
# SIGTERM, while the server, the announcer and the journal's writer run).
# Only the targets those tests need are built, to keep its cost small; any
# report fails the run.
#
#   scripts/tsan.sh [CMAKE-OPTION...]
#
# The build folder can be changed with PICKWATCH_TSAN_BUILD.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${PICKWATCH_TSAN_BUILD:-$root/build-tsan}
jobs=$(nproc 2>/dev/null || echo 2)

cmake -S "$root" -B "$build" -DPICKWATCH_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" -j "$jobs" --target live_server_tests pickwatch pickwatch-fixtures live-probe

# A report ends the program with exit code 66, which every test takes for a
# failure (the exit flood test expects 0 and 143).
TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:exitcode=66:second_deadlock_stack=1}
export TSAN_OPTIONS
cd "$build"
ctest --output-on-failure -j "$jobs" -R '^(live\.LiveView\.|sdl\.live-exitflood$)'
