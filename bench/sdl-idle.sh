#!/bin/bash
# Runs the real program full screen on a virtual display for 30 seconds with
# the clock running, and prints what it costs and how quickly it shows:
# CPU use (from /proc), peak memory, the time from launch to the first
# picture, and the delay from each second's start to the frame that shows
# its new digit (from the program's PICKWATCH_TRACE log); and, for scale, what
# the loop's one-millisecond waits alone cost on this machine.
#   bench/sdl-idle.sh [BUILD_DIR] [SECONDS]
# PICKWATCH_* settings given to it pass on to the program (the default is full
# screen). Needs the Debian packages xvfb and xdotool. Prints figures; never
# fails on speed.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-30}
if [ -z "${PICKWATCH_BENCH_INSIDE:-}" ]; then
    export PICKWATCH_BENCH_INSIDE=1
    exec "$here/tests/sdl/xvfb.sh" "$0" "$build" "$seconds"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/league"
"$build/sdl-fixture" "$work/league" 599 4 2 || exit 1
ticks=$(getconf CLK_TCK)

launched=$(date +%s%N)
(cd "$work/league" && exec env PICKWATCH_TRACE="$work/trace.log" "$build/pickwatch" >/dev/null 2>&1) &
pid=$!
until grep -q " present" "$work/trace.log" 2>/dev/null; do sleep 0.05; done
wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pickwatch$' | head -n 1)
xdotool windowfocus --sync "$wid"
xdotool key x space
until grep -q " key 32" "$work/trace.log"; do sleep 0.05; done

cputime() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
cpu0=$(cputime) wall0=$(date +%s%N)
sleep "$seconds"
cpu1=$(cputime) wall1=$(date +%s%N)
peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
xdotool key Escape x
wait "$pid"
read -r floor floorwaits < <("$build/sdl-waitfloor" 10)

awk -v ticks="$ticks" -v cpu="$((cpu1 - cpu0))" -v wall="$((wall1 - wall0))" -v peak="$peak" \
    -v launched="$launched" -v seconds="$seconds" -v floor="$floor" -v floorwaits="$floorwaits" \
    -v screen="$([ "${PICKWATCH_WINDOWED:-0}" = 1 ] && echo "in a window" || echo "full screen")" '
    $2 == "start" { started = $3 }
    $2 == "present" && !first { first = $1 }
    $2 == "key" && $3 == 32 { running = 1 }
    running && $2 == "time" { boundary = $3; waiting = 0 }
    running && $2 == "put" && boundary != "" && $4 == 125 { waiting = 1 }
    running && $2 == "present" && waiting { delays[n++] = ($1 - boundary) * 1000; waiting = 0; boundary = "" }
    END {
        printf "pickwatch, %s on Xvfb (1280x1024), clock running for %d s\n", screen, seconds
        printf "  CPU use:               %.2f %% of one core\n", 100 * cpu / ticks / (wall / 1e9)
        printf "  1 ms waits alone:      %.2f %% of one core (%d waits a second, no program)\n", floor, floorwaits
        printf "  peak RSS:              %.1f MB\n", peak / 1024
        printf "  launch to main:        %.1f ms\n", (started - launched) / 1e6
        printf "  launch to first frame: %.1f ms\n", (started - launched) / 1e6 + first * 1000
        if (n == 0) { print "  no second was shown"; exit }
        # sort the delays
        for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (delays[j] < delays[i]) { t = delays[i]; delays[i] = delays[j]; delays[j] = t }
        printf "  second to its frame:   median %.2f ms, 95th percentile %.2f ms, worst %.2f ms (%d seconds)\n",
            delays[int(n / 2)], delays[int(n * 0.95)], delays[n - 1], n
    }' "$work/trace.log"
