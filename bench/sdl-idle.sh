#!/bin/bash
# What `pickwatch` costs and how quickly it shows, full screen on a virtual
# display (Xvfb, 1920x1080), once through a real sound server (a private
# PulseAudio server with a null sink, started and ended here) and once with
# no audio device; then with the live view on and no viewer.
#   bench/sdl-idle.sh [BUILD_DIR] [SECONDS]
# For each case, in a run without the trace (what a room's program costs):
# every thread's CPU share (schedstat, nanoseconds), its wake-ups a second
# (voluntary switches) and its preemptions apart (involuntary ones), with the
# clock running for SECONDS, then stopped for half as long; peak RSS. Then
# in a run with the trace: the delay from each second's start to the frame
# that shows its digit (SECONDS samples) and from a key press to the frame
# that shows its effect (1000 presses): median, 95th and 99th percentiles
# (nearest rank) and the worst; and launch to the first frame over seven
# starts. Beside them, in the same run, the floors: a loop that polls without
# sleeping, and a static SDL window full screen at the same size waiting in
# SDL_WaitEvent.
# Needs the Debian packages xvfb, xdotool, pulseaudio and pulseaudio-utils.
# Prints figures and the goals beside them; never fails on speed.
set -u
. "$(dirname "$0")/lib.sh" 120 "$@"
. "$here/tests/sdl/pulse.sh"
benchcleanup() { stoppulse; }
presses=${PICKWATCH_BENCH_PRESSES:-1000}

# ---------------------------------------------------------------- one run

# The program's cost, its trace off: the window is found by its name.
costrun() {
    (cd "$work/league" && exec env XDG_STATE_HOME="$work/state" PICKWATCH_VOICE=0 "$@" "$pickwatch" \
        >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    wid=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Pickwatch$' | head -n 1)
    [ -n "$wid" ] || fail "no window named Pickwatch"
    xdotool windowfocus --sync "$wid"
    xdotool key x
    sleep 1
    xdotool key space
    sleep 2
    measure "clock running" "$seconds"
    local peak
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    xdotool key space
    sleep 2
    measure "clock stopped" "$((seconds / 2))"
    awk -v peak="$peak" 'BEGIN { printf "    peak RSS                     %.1f MB\n", peak / 1024 }'
    endprogram
    rm -rf "$work/state"
}

latencyrun() {
    startclock "$@"
    sleep "$seconds"
    "$build/sdl-presskey" "$wid" r "$presses" 0.02 >"$work/presses.txt"
    sleep 0.3
    endprogram
    awk "$secondrules"'
        function report(what, list, n) {
            sort(list, n)
            if (n == 0) { printf "    %-28s none measured\n", what; return }
            printf "    %-28s median %.2f ms, 95th %.2f, 99th %.2f, worst %.2f (%d samples)\n", what, list[rank(0.5, n)], list[rank(0.95, n)], list[rank(0.99, n)], list[n - 1], n
        }
        function rank(p, n,   r) { r = int(p * n); if (r < p * n) r++; return r - 1 }
        FNR == NR { press[np++] = $1; next }
        $2 == "start" { started = $3 }
        $2 == "present" { presents[npr++] = started + $1 * 1e9 }
        $2 == "key" && $3 == 114 { running = 0 }
        END {
            report("second to its frame", seconds, ns)
            j = 0
            for (i = 0; i < np; i++) { while (j < npr && presents[j] <= press[i]) j++; if (j < npr) keyd[nk++] = (presents[j] - press[i]) / 1e6 }
            report("key to its frame", keyd, nk)
        }' "$work/presses.txt" "$work/trace.log"
}

runcase() {
    local name=$1
    shift
    echo "pickwatch, full screen 1920x1080, $name"
    costrun "$@"
    latencyrun "$@"
    firstframes "$@"
}

# ---------------------------------------------------------------- the runs

if startpulse; then
    runcase "through PulseAudio (null sink)" SDL_AUDIODRIVER=pulseaudio
    stoppulse
else
    echo "(no PulseAudio server could be started: the run with a sound server is left out)"
fi
runcase "no audio device" SDL_AUDIODRIVER=none
echo "pickwatch, full screen 1920x1080, no audio device, the live view on and no viewer"
costrun SDL_AUDIODRIVER=none PICKWATCH_LIVE=127.0.0.1:0
read -r busycpu busywakes busypre < <("$build/sdl-waitfloor" busy 10)
read -r sdlcpu sdlwakes sdlpre < <("$build/sdl-waitfloor" sdl "$seconds")
echo "floors, in the same run:"
printf "    a loop polling without sleep          %7.4f %% of a core, %6.2f wake-ups/s, %5.2f preempted/s\n" "$busycpu" "$busywakes" "$busypre"
printf "    a static SDL window, full screen      %7.4f %% of a core, %6.2f wake-ups/s, %5.2f preempted/s\n" "$sdlcpu" "$sdlwakes" "$sdlpre"
echo "goals: the whole process at most 1.5 times the static window's CPU; at most 1.5 wake-ups/s"
echo "       with the clock running, 0.2 with it stopped; the live view with no viewer no more wake-ups"
echo "       than without; first frame under 30 ms (median) and 40 ms (worst of seven)"
