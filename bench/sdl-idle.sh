#!/bin/bash
# What `pickwatch` costs and how quickly it shows, full screen on a virtual
# display (Xvfb, 1920x1080) with the clock running: once through a real sound
# server (a private PulseAudio server with a null sink, started and ended
# here) and once with no audio device. For each: CPU use and wake-ups a
# second of every thread (from /proc), peak RSS, launch to the first frame,
# the delay from each second's start to the frame that shows its digit, and
# from a key press to the frame that shows its effect (median, 95th and
# 99th percentiles, worst). Beside them, in the same run, the floors: a loop that
# polls without sleeping, and a static SDL window waiting in SDL_WaitEvent.
#   bench/sdl-idle.sh [BUILD_DIR] [SECONDS]
# Needs the Debian packages xvfb, xdotool, pulseaudio and pulseaudio-utils.
# Prints figures and the goals beside them; never fails on speed.
set -u
. "$(dirname "$0")/lib.sh" 30 "$@"
. "$here/tests/sdl/pulse.sh"
benchcleanup() { stoppulse; }

# ---------------------------------------------------------------- one run

runcase() {
    local name=$1
    shift
    startclock "$@"
    sleep 1
    threads >"$work/before.txt"
    local wall0 wall1
    wall0=$(date +%s%N)
    sleep "$seconds"
    threads >"$work/after.txt"
    wall1=$(date +%s%N)
    local peak
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    "$build/sdl-presskey" "$wid" r 100 0.2 >"$work/presses.txt"
    sleep 0.3
    endprogram
    echo "pickwatch, full screen 1920x1080, $name, clock running for $seconds s"
    threadtable "$work/before.txt" "$work/after.txt" "$((wall1 - wall0))"
    awk -v peak="$peak" "$secondrules"'
        function report(what, list, n) {
            sort(list, n)
            if (n == 0) { printf "    %-28s none measured\n", what; return }
            printf "    %-28s median %.2f ms, 95th %.2f, 99th %.2f, worst %.2f (%d)\n", what, list[int(n / 2)], list[int(n * 0.95)], list[int(n * 0.99)], list[n - 1], n
        }
        FNR == NR { press[np++] = $1; next }
        $2 == "start" { started = $3 }
        $2 == "present" { presents[npr++] = started + $1 * 1e9 }
        $2 == "key" && $3 == 114 { running = 0 }
        END {
            printf "    peak RSS                     %.1f MB\n", peak / 1024
            report("second to its frame", seconds, ns)
            for (i = 0; i < np; i++) for (j = 0; j < npr; j++) if (presents[j] > press[i]) { keyd[nk++] = (presents[j] - press[i]) / 1e6; break }
            report("key to its frame", keyd, nk)
        }' "$work/presses.txt" "$work/trace.log"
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
read -r busycpu busywakes < <("$build/sdl-waitfloor" busy 10)
read -r sdlcpu sdlwakes < <("$build/sdl-waitfloor" sdl "$seconds")
echo "floors, in the same run:"
printf "    a loop polling without sleep %7.3f %% of a core, %7.1f wake-ups/s\n" "$busycpu" "$busywakes"
printf "    a static SDL window waiting  %7.3f %% of a core, %7.1f wake-ups/s\n" "$sdlcpu" "$sdlwakes"
echo "goals: under 0.2 % of a core with an audio device; at most 3 wake-ups/s for the main thread;"
echo "       first frame under 60 ms full screen; a key and a second on screen within 5 ms (p99)"
