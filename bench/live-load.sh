#!/bin/bash
# The live view's cost to the room: runs the real program full screen on a
# virtual display with the clock running, first with the view off, then on
# with 64 viewers reading its stream, then with 256, for the same time each,
# and prints them side by side: CPU use (from /proc), peak memory, and the
# delay from each second's start to the frame that shows its new digit (from
# the PICKWATCH_TRACE log), with what the viewers received (in all and per
# viewer) and how soon after the room's screen each picture reached them.
# Last, 64 viewers that stop reading: the program's CPU time from their
# start until the view has dropped them all, beside what the program spends
# in as long with none. Then crowds that trickle their requests and connect
# again at once when hung up (8 addresses of 8, 200 of 2, 200 of 8), with a
# new viewer on another address asking for /state.json every 100 ms: the
# program's CPU, the seconds' frames, and how soon the viewer was answered.
# Last, 200 addresses holding every stream (each ended one opened again at
# once), with a new viewer opening a stream every 100 ms: how soon its
# first event came.
#   bench/live-load.sh [BUILD_DIR] [SECONDS]
# Needs the Debian packages xvfb and xdotool. Prints figures; never fails on
# speed.
set -u
. "$(dirname "$0")/lib.sh" 60 "$@"
# run NAME VIEWERS [SETTING...]: one run of the program; prints its row.
run() {
    local name=$1 viewers=$2 port="" watcher=""
    shift 2
    rm -f "$work/watch.txt" "$work/arrivals.txt"
    startclock SDL_AUDIODRIVER=dummy "$@"
    port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1)
    if [ -n "$port" ]; then
        "$build/live-probe" watch "$port" "$viewers" "$((seconds + 2))" "$work/arrivals.txt" >"$work/watch.txt" &
        watcher=$!
        sleep 1  # the viewers connected
    fi
    cputime() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    local cpu0 wall0 cpu1 wall1 peak
    cpu0=$(cputime) wall0=$(date +%s%N)
    sleep "$seconds"
    cpu1=$(cputime) wall1=$(date +%s%N)
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    [ -n "$watcher" ] && wait "$watcher"
    # The share of a core with these viewers, for the stalled viewers' row.
    awk -v ticks="$ticks" -v cpu="$((cpu1 - cpu0))" -v wall="$((wall1 - wall0))" \
        'BEGIN { print cpu / ticks / (wall / 1e9) }' >"$work/share-$viewers.txt"
    endprogram
    local watched="-"
    [ -s "$work/watch.txt" ] &&
        watched=$(awk '{ printf "%d viewers, %.0f kB/s (%.2f kB/s each)", $1, $2 / 1000, $1 ? $2 / $1 / 1000 : 0 }' "$work/watch.txt")
    # Each picture's arrival at a viewer after the room's present before it.
    [ -s "$work/arrivals.txt" ] && watched+=$(awk '
        FNR == NR && $2 == "start" { wall = $3 / 1e9 - $1 }
        FNR == NR && $2 == "present" { presents[np++] = wall + $1 }
        FNR == NR { next }
        { while (k + 1 < np && presents[k + 1] <= $1) k++; if (np && presents[k] <= $1) late[n++] = ($1 - presents[k]) * 1000 }
        END {
            for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (late[j] < late[i]) { t = late[i]; late[i] = late[j]; late[j] = t }
            if (n) printf ", picture %.1f ms after the room (p99 %.1f, worst %.1f)", late[int(n / 2)], late[int(n * 0.99)], late[n - 1]
        }' "$work/trace.log" <(sort -n "$work/arrivals.txt"))
    awk -v ticks="$ticks" -v cpu="$((cpu1 - cpu0))" -v wall="$((wall1 - wall0))" -v peak="$peak" \
        -v name="$name" -v watched="$watched" "$secondrules"'
        END {
            sort(seconds, ns)
            if (ns == 0) { printf "%-9s no second was shown\n", name; exit }
            printf "%-9s %6.2f %%   %6.1f MB   %7.2f   %7.2f   %7.2f   %4d   %s\n", name,
                100 * cpu / ticks / (wall / 1e9), peak / 1024, seconds[int(ns / 2)], seconds[int(ns * 0.99)], seconds[ns - 1], ns, watched
        }' "$work/trace.log"
}

echo "pickwatch full screen on Xvfb (1920x1080), clock running, $seconds s each"
echo "          CPU use    peak RSS   second to frame (ms)        seconds  viewers"
echo "                                median    p99       worst"
run "view off" 0
run "view on" 64 PICKWATCH_LIVE=127.0.0.1:0
run "view on" 256 PICKWATCH_LIVE=127.0.0.1:0

# stalls: 64 viewers that stop reading, until the view has dropped them.
stalls() {
    startclock SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0
    local port cpu0 cpu1 idle1 wall0 wall1 dropped
    port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1)
    cputime() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    cpu0=$(cputime) wall0=$(date +%s%N)
    dropped=$("$build/live-probe" stall "$port" 64) || dropped="$dropped (not all dropped)"
    cpu1=$(cputime) wall1=$(date +%s%N)
    # As long again with no viewer: the clock's own share.
    sleep "$(awk -v ns="$((wall1 - wall0))" 'BEGIN { printf "%.1f", ns / 1e9 }')"
    idle1=$(cputime)
    endprogram
    awk -v ticks="$ticks" -v stalled="$((cpu1 - cpu0))" -v idle="$((idle1 - cpu1))" -v dropped="$dropped" \
        -v readers="$(cat "$work/share-64.txt")" 'BEGIN {
        split(dropped, d, " ")
        printf "64 stalled viewers: %d dropped after %.1f s; the program used %.2f s of CPU meanwhile, %.2f s in as long with none (%.2f s for the stalled viewers; 64 reading viewers: %.2f s in as long)\n",
            d[1], d[2], stalled / ticks, idle / ticks, (stalled - idle) / ticks, readers * d[2] }'
}
stalls

# attack NAME SAID MODE ARGUMENT...: the view while live-probe's MODE runs
# with the arguments (after the port, before the seconds); SAID is the
# printf format of the probe's figures: how many of how many, the viewer's
# median, p99 and worst in ms, and the crowd's rate.
attack() {
    local name=$1 said=$2 mode=$3 port cpu0 cpu1 wall0 wall1 probed
    shift 3
    startclock SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0
    port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1)
    cputime() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    cpu0=$(cputime) wall0=$(date +%s%N)
    probed=$("$build/live-probe" "$mode" "$port" "$@" "$seconds")
    cpu1=$(cputime) wall1=$(date +%s%N)
    endprogram
    awk -v ticks="$ticks" -v cpu="$((cpu1 - cpu0))" -v wall="$((wall1 - wall0))" -v name="$name" \
        -v probed="$probed" -v said="$said" "$secondrules"'
        END {
            sort(seconds, ns)
            split(probed, p, " ")
            printf "%-22s %6.2f %%   %7.2f   %7.2f   %7.2f   %4d   ", name,
                100 * cpu / ticks / (wall / 1e9), seconds[int(ns / 2)], seconds[int(ns * 0.99)], seconds[ns - 1], ns
            printf said "\n", p[2], p[1], p[3], p[4], p[5], p[6]
        }' "$work/trace.log"
}

# A crowd of trickling addresses (ADDRESSES connections of EACH).
crowd() { attack "$1" "%d of %d answered, %.1f / %.1f / %.1f ms; %d connections/s" crowd "$2" "$3"; }
echo
echo "crowds trickling and reconnecting at once; a new viewer asks every 100 ms"
echo "                       CPU use    second to frame (ms)        seconds  the viewer (median / p99 / worst)"
echo "                                  median    p99       worst"
crowd "8 addresses of 8" 8 8
crowd "200 addresses of 2" 200 2
crowd "200 addresses of 8" 200 8

# Every stream held by a crowd of ADDRESSES that opens again at once.
holders() {
    attack "$1" "%d of %d streams had, first event %.1f / %.1f / %.1f ms; %d streams opened/s" holders "$2"
}
echo
echo "every stream held by a crowd that opens again at once; a new viewer opens a stream every 100 ms"
echo "                       CPU use    second to frame (ms)        seconds  the viewer (median / p99 / worst)"
echo "                                  median    p99       worst"
holders "200 addresses holding" 200
