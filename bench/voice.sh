#!/bin/bash
# What the announcer costs and how soon the room hears it: `pickwatch` full
# screen on a virtual display (Xvfb, 1920x1080) through a private PulseAudio
# server with a null sink, with the announcer off and on, in one run:
# - waiting between picks (the clock running, no announcement playing): CPU
#   use and wake-ups a second of every thread, and peak RSS;
# - from the frame that shows a new team (Enter, every 1.5 s, 40 times) to
#   the audio thread starting its announcement (below 0: the voice began in
#   a buffer filled before the frame was up), and whether it was made
#   before the Enter (the next pick's made ahead); and to the voice heard at
#   the sound server's output (the null sink's monitor, recorded with parec);
# - launch to the first frame, seven starts each.
#   bench/voice.sh [BUILD_DIR] [SECONDS]
# Needs the Debian packages xvfb, xdotool, pulseaudio and pulseaudio-utils.
# Prints figures and the goals beside them; never fails on speed.
set -u
. "$(dirname "$0")/lib.sh" 30 "$@"
. "$here/tests/sdl/pulse.sh"
benchcleanup() { stoppulse; }
rm -rf "$work/league" && mkdir "$work/league"
"$build/pickwatch-fixtures" "$work/league" 599 10 6 || exit 1  # 60 picks

# waiting NAME [SETTING...]: the clock running for $seconds after the first
# pick's announcement has ended.
waiting() {
    local name=$1
    shift
    startclock SDL_AUDIODRIVER=pulseaudio "$@"
    sleep 8  # the first announcement is over, and the audio thread at rest
    threads >"$work/before.txt"
    local wall0 wall1 peak
    wall0=$(date +%s%N)
    sleep "$seconds"
    threads >"$work/after.txt"
    wall1=$(date +%s%N)
    peak=$(awk '/VmHWM/ { print $2 }' "/proc/$pid/status")
    endprogram
    echo "the announcer $name, clock running for $seconds s between picks"
    threadtable "$work/before.txt" "$work/after.txt" "$((wall1 - wall0))"
    printf "    peak RSS                %6.1f MB\n" "$(awk -v kb="$peak" 'BEGIN { print kb / 1024 }')"
}

# announcements: Enter 40 times, 1.5 s apart; from each frame that shows the
# new team to its "voice start", and whether its "voice made" came before the key.
announcements() {
    rm -f "$work/trace.log"
    recordfromnow
    startprogram SDL_AUDIODRIVER=pulseaudio PICKWATCH_VOICE=1
    typekeys 1 x
    sleep 3
    local i
    for ((i = 0; i < 40; i++)); do
        typekeys 1 Return
        sleep 1.5
    done
    endprogram
    sleep 0.5
    kill "$recorder"
    wait "$recorder" 2>/dev/null
    heard
    awk '
        function sort(a, n,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
        $2 == "voice" && $3 == "made" { madeat[$4] = $1 }
        function measured() { if (frame != "" && voice != "") { d[n++] = (voice - frame) * 1000; keyat = "" } }
        $2 == "key" && $3 == 13 { pick++; keyat = $1; frame = ""; voice = ""; ahead += (pick in madeat && madeat[pick] < keyat) }
        $2 == "present" && keyat != "" && frame == "" { frame = $1; measured() }
        $2 == "voice" && $3 == "start" && keyat != "" && voice == "" { voice = $1; measured() }
        END {
            sort(d, n)
            printf "the announcer on, %d picks by Enter, 1.5 s apart\n", pick
            printf "    frame to the voice start    median %.1f ms, 95th %.1f, 99th %.1f, worst %.1f (%d)\n", d[int(n / 2)], d[int(n * 0.95)], d[int(n * 0.99)], d[n - 1], n
            printf "    made before its Enter       %d of %d\n", ahead, pick
        }' "$work/trace.log"
}

# recordfromnow: the null sink's monitor recorded from now on; recorded is
# the wall-clock time (ns) of its first sample: the time the first bytes came,
# less the length they hold (polled every millisecond; parec hands them over
# every 20 ms, so the time is good to a few milliseconds).
recordfromnow() {
    startrecording
    local size=0
    until [ "$size" -gt 0 ]; do
        sleep 0.001
        size=$(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0)
    done
    recorded=$(($(date +%s%N) - size * 1000000000 / 96000))
}

# heard: from each frame that shows a new team to the moment its voice is
# heard at the sound server's output (the monitor's first millisecond louder
# than 1/32 of full scale), for the frames that come after 50 ms of silence
# (an announcement still sounding at the next Enter has no edge to time).
heard() {
    od -An -v -td2 -w96 "$work/sound.raw" | awk '{ m = 0; for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } print m }' >"$work/loudness.txt"
    awk -v recorded="$recorded" '
        function sort(a, n,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
        function rank(p, n,   r) { r = int(p * n); if (r < p * n) r++; return r - 1 }
        FNR == NR { loud[nl++] = $1 > 1024; next }
        $2 == "start" { started = $3 }
        $2 == "key" && $3 == 13 { keyat = 1 }
        $2 == "present" && keyat { frames[nf++] = (started + $1 * 1e9 - recorded) / 1e6; keyat = 0 }
        END {
            for (f = 0; f < nf; f++) {
                quiet = 1
                for (ms = int(frames[f]) - 50; ms < int(frames[f]); ms++) if (ms < 0 || loud[ms]) quiet = 0
                if (!quiet) continue  # the announcement before still sounds: no edge to time
                for (ms = int(frames[f]); ms < nl && ms < frames[f] + 1000; ms++)
                    if (loud[ms]) { d[n++] = ms - frames[f]; break }
            }
            sort(d, n)
            if (n == 0) { print "    frame to the voice heard    none measured"; exit }
            printf "    frame to the voice heard    median %.1f ms, 95th %.1f, 99th %.1f, worst %.1f (%d of %d picks came after a silence; at the server'"'"'s output)\n", d[rank(0.5, n)], d[rank(0.95, n)], d[rank(0.99, n)], d[n - 1], n, nf
        }' "$work/loudness.txt" "$work/trace.log"
}

startpulse || { echo "no PulseAudio server could be started"; exit 1; }
waiting off PICKWATCH_VOICE=0
waiting on PICKWATCH_VOICE=1
announcements
echo "launch to the first frame, the announcer off and on:"
firstframes SDL_AUDIODRIVER=pulseaudio PICKWATCH_VOICE=0
firstframes SDL_AUDIODRIVER=pulseaudio PICKWATCH_VOICE=1
echo "goals: the voice within 150 ms of the frame (median and p99), made ahead; between picks no more"
echo "       than 0.05 points of a core above the announcer off, the main thread's wake-ups unchanged;"
echo "       first frame under 60 ms; under +40 MB of memory with the engine loaded"
