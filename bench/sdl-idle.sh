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
# sleeping; a static SDL window full screen at the same size waiting in
# SDL_WaitEvent; like with like, the same window drawing one seconds digit's
# area at each turn of the second (tick), and a 24-byte record appended and
# synced each second in this run's folder, on the state folder's file system
# (sync); and tick + sync, the least a clock costs that shows each second and
# keeps it durable. Each clock's cost, running, as a multiple of both.
# Needs the Debian packages xvfb, xdotool, pulseaudio and pulseaudio-utils.
# Prints figures and the goals beside them; never fails on speed.
set -u
. "$(dirname "$0")/lib.sh" 120 "$@"
. "$here/tests/sdl/pulse.sh"
benchcleanup() { stoppulse; }
presses=${PICKWATCH_BENCH_PRESSES:-1000}

# ---------------------------------------------------------------- one run

# costrun NAME [SETTING...]: the program's cost, its trace off (the window
# is found by its name); NAME and the whole process's figures with the clock
# running are kept in running.txt for the comparison with the floors.
costrun() {
    local name=$1
    shift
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
    measure "clock running" "$seconds" | tee "$work/measured.txt"
    awk -v name="$name" '/whole process/ { print $3, $8, name }' "$work/measured.txt" >>"$work/running.txt"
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
    costrun "$name" "$@"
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
costrun "the live view on, no viewer" SDL_AUDIODRIVER=none PICKWATCH_LIVE=127.0.0.1:0
read -r busycpu busywakes busypre < <("$build/sdl-waitfloor" busy 10)
read -r sdlcpu sdlwakes sdlpre < <("$build/sdl-waitfloor" sdl "$seconds")
read -r tickcpu tickwakes tickpre tickarea < <("$build/sdl-waitfloor" tick "$seconds")
read -r synccpu syncwakes syncpre < <("$build/sdl-waitfloor" sync "$seconds" "$work")
read -r bothcpu bothwakes bothpre < <(awk -v c="$tickcpu $synccpu" -v w="$tickwakes $syncwakes" -v p="$tickpre $syncpre" \
    'BEGIN { split(c, cs); split(w, ws); split(p, ps); printf "%.4f %.2f %.2f\n", cs[1] + cs[2], ws[1] + ws[2], ps[1] + ps[2] }')
floorline() { printf "    %-44s%7.4f %% of a core, %6.2f wake-ups/s, %5.2f preempted/s\n" "$@"; }
echo "floors, in the same run:"
floorline "a loop polling without sleep" "$busycpu" "$busywakes" "$busypre"
floorline "a static SDL window, full screen" "$sdlcpu" "$sdlwakes" "$sdlpre"
floorline "tick: a digit's ${tickarea:-?} drawn each second" "$tickcpu" "$tickwakes" "$tickpre"
floorline "sync: a 24-byte record synced each second" "$synccpu" "$syncwakes" "$syncpre"
floorline "tick + sync: a clock with a durable journal" "$bothcpu" "$bothwakes" "$bothpre"
echo "goals: the whole process at most 1.5 times the static window's CPU; at most 1.5 wake-ups/s"
echo "       with the clock running, 0.2 with it stopped; the live view with no viewer no more wake-ups"
echo "       than without; first frame under 30 ms (median) and 40 ms (worst of seven)"
awk -v static="$sdlcpu" -v both="$bothcpu" -v bothwakes="$bothwakes" '
    function times(cpu, floor) { return floor > 0 ? sprintf("%5.2f", cpu / floor) : "  n/a" }
    BEGIN {
        printf "against both floors, the clock running: 1.5 times the static window is %.4f %% of a core,\n", 1.5 * static
        printf "  like with like 1.5 times tick + sync %.4f %%; the goal of 1.5 wake-ups/s beside tick + sync'"'"'s %.2f/s\n", 1.5 * both, bothwakes
    }
    { name = $3; for (i = 4; i <= NF; i++) name = name " " $i
      printf "    %-44s%s times the static window, %s times tick + sync; %6.2f wake-ups/s\n", name, times($1, static), times($1, both), $2 }
' "$work/running.txt"
