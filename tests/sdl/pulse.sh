# A PulseAudio server of our own with one null sink ("pickwatch", 48 kHz
# mono), for the recording test and the benchmark: private folders and
# socket, no D-Bus, no session, so that it runs the same as root (CI) and as
# a user, beside any server the desktop runs. Sourced; needs $work.
#   startpulse    starts it; sets pulsepid and exports PULSE_SERVER
#   stoppulse     ends it (also on the caller's exit, through its trap)

startpulse() {
    local dir=$work/pulse
    mkdir -p "$dir/run" "$dir/home" || return 1
    rm -f "$dir/native"
    # -n: no default modules, only the two given; it never exits on its own
    # (--exit-idle-time=-1), so the caller must end it.
    env HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" XDG_CONFIG_HOME="$dir/home" \
        DBUS_SESSION_BUS_ADDRESS=disabled: \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no --system=no \
        --realtime=yes --high-priority=yes --log-target=stderr \
        -L "module-null-sink sink_name=pickwatch rate=48000 channels=1" \
        -L "module-native-protocol-unix socket=$dir/native auth-anonymous=1" \
        >"$dir/log.txt" 2>&1 &
    pulsepid=$!
    export PULSE_SERVER=unix:$dir/native
    local deadline=$(($(date +%s) + 30))
    until pactl list short sinks 2>/dev/null | grep -q pickwatch; do
        if [ "$(date +%s)" -ge "$deadline" ] || ! kill -0 "$pulsepid" 2>/dev/null; then
            echo "the PulseAudio server did not start:" >&2
            tail -n 5 "$dir/log.txt" >&2
            return 1
        fi
        sleep 0.1
    done
}

stoppulse() {
    [ -n "${pulsepid:-}" ] || return 0
    kill "$pulsepid" 2>/dev/null
    wait "$pulsepid" 2>/dev/null
    pulsepid=""
}

# Records the null sink's monitor (48 kHz, 16-bit mono) into $work/sound.raw
# from now on; recorder is the recording's process.
startrecording() {
    parec --device=pickwatch.monitor --format=s16le --rate=48000 --channels=1 --latency-msec=20 \
        --raw >"$work/sound.raw" 2>"$work/parec.txt" &
    recorder=$!
}

# A busy machine for a while: COUNT processes that spin, each ending by
# itself after SECONDS at the latest. Sets loadpids; stopload ends them.
startload() {
    local i
    loadpids=()
    for ((i = 0; i < $1; i++)); do
        timeout "$2" sh -c 'while :; do :; done' &
        loadpids+=($!)
    done
}

stopload() {
    [ ${#loadpids[@]} -gt 0 ] || return 0
    kill "${loadpids[@]}" 2>/dev/null
    wait "${loadpids[@]}" 2>/dev/null
    loadpids=()
}
