# Shared by the tests that run the real program: waiting without fixed
# sleeps, finding the window, typing keys.

# Generous limits: a busy CI machine may be slow to start a window.
timeout_seconds=${PICKWATCH_TEST_TIMEOUT:-60}

# The program gets only the settings a test gives it: a PICKWATCH_ variable
# of the caller's (the build scripts' PICKWATCH_JOBS, a setting of one's own)
# would change what it does or draw its warning of a name it does not know.
# The test itself may still read them.
for name in $(env | cut -d= -f1 | grep -i '^pickwatch_[a-z0-9_]*$'); do
    export -n "$name"
done

fail() {
    echo "FAIL: $*" >&2
    [ -n "${lastnote:-}" ] && echo "($lastnote)" >&2
    for file in "$work"/err.txt "$work"/trace.log; do
        [ -f "$file" ] && { echo "--- $file (last lines)" >&2; tail -n 20 "$file" >&2; }
    done
    # A program that does not end on SIGTERM (stuck in a library) must not
    # outlive its test.
    if [ -n "${pid:-}" ]; then
        kill "$pid" 2>/dev/null
        sleep 1
        kill -9 "$pid" 2>/dev/null
    fi
    exit 1
}

need() {
    for tool in "$@"; do
        command -v "$tool" >/dev/null 2>&1 || fail "$tool was not found (scripts/setup.sh installs it: Debian packages xvfb, xdotool, x11-apps, x11-utils, imagemagick, openbox, wmctrl, pulseaudio, pulseaudio-utils, nginx, curl)"
    done
}

# waitfor DESCRIPTION COMMAND...: runs COMMAND every tenth of a second until
# it succeeds, or fails the test after the time limit.
waitfor() {
    local awaited=$1 deadline
    shift
    deadline=$(($(date +%s) + timeout_seconds))
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "gave up waiting for $awaited"
        if [ -n "${pid:-}" ] && ! kill -0 "$pid" 2>/dev/null; then
            "$@" && return 0
            fail "the program ended while waiting for $awaited"
        fi
        sleep 0.1
    done
}

# How many lines of the trace contain the word.
tracecount() {
    if [ -f "$work/trace.log" ]; then grep -c " $1" "$work/trace.log"; else echo 0; fi
}
hastrace() { [ "$(tracecount "$1")" -ge "$2" ]; }

# Starts the program in the background in the fixture folder; sets pid and wid.
# The announcer is off unless a test turns it on (PICKWATCH_VOICE=1): the
# speaker's tests hear the tones alone.
startprogram() {
    rm -rf "$work/state"  # no journal of an earlier run: every start is a new draft
    startkept "$@"
}

# Starts the program as startprogram does, but with the state folder of the
# run before it (for the tests of the journal).
startkept() {
    rm -f "$work/trace.log"  # the last run's: its lines must not count as this one's
    (cd "$work/league" && exec env XDG_STATE_HOME="$work/state" PICKWATCH_TRACE="$work/trace.log" PICKWATCH_VOICE=0 \
        "$@" "$pickwatch" \
        >"$work/out.txt" 2>"$work/err.txt") &
    pid=$!
    waitfor "the first picture" hastrace present 1
    wid=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Pickwatch$' | head -n 1)
    [ -n "$wid" ] || fail "no window named Pickwatch"
    xdotool windowfocus --sync "$wid" || fail "could not give the window the keyboard"
}

# Types keys (xdotool names) one after another, and waits until the program
# has read the number of characters given (an extended key is two).
typekeys() {
    local chars=$1 before
    shift
    before=$(tracecount key)
    xdotool key --delay 20 "$@"
    waitfor "the program to read $chars more characters" hastrace key $((before + chars))
}

# Waits for the program to end and checks its exit code.
expectexit() {
    local code deadline
    deadline=$(($(date +%s) + timeout_seconds))
    while kill -0 "$pid" 2>/dev/null; do
        [ "$(date +%s)" -lt "$deadline" ] || fail "the program did not end"
        sleep 0.1
    done
    wait "$pid"
    code=$?
    pid=""
    [ "$code" -eq "$1" ] || fail "exit code $code, expected $1"
}

# ---------------------------------------------------------------- the disk audio stream

# The sample rate of the disk audio device, empty when none opened (the
# device opens beside the program's start-up, soon after the first frame).
audiorate() { awk '$2 == "audio" && $3 != "closed" { print $3; exit }' "$work/trace.log"; }
audioopened() { [ -n "$(audiorate)" ]; }

# The disk driver writes in step with the clock while the device runs; after
# a long silence the program stops it ("audio held N" in the trace) and lets
# it run on again before the next tone ("audio resumed N", N the samples
# written so far). The stream's sample for a moment of the trace follows
# from the last start or resumption.

# streamhas TIME SECONDS: the written stream reaches SECONDS past the moment TIME.
streamhas() {
    local size
    [ -f "$work/sound.raw" ] || return 1
    size=$(stat -c %s "$work/sound.raw")
    awk -v at="$1" -v long="$2" -v size="$size" '
        $2 == "audio" && $3 ~ /^[0-9]+$/ && !rate { rate = $3; from = $1; base = 0 }
        $2 == "audio" && $3 == "resumed" { from = $1; base = $4 }
        END {
            if (!rate || at < 0) exit 1
            if (at < from) at = from
            exit !(size / 2 > base + (at - from + long) * rate) }' "$work/trace.log"
}

# intone HZ SECONDS: the tone HZ, still sounding, has reached the written
# stream for that long.
intone() {
    local at
    at=$(awk -v hz="$1" 'BEGIN { at = -1 } $2 == "sound" { at = ($3 == hz) ? $1 : -1 }
        $2 == "nosound" { at = -1 } END { print at }' "$work/trace.log" 2>/dev/null)
    [ -n "$at" ] && [ "$at" != -1 ] && streamhas "$at" "$2"
}

# The last byte of the program's standard output is a line end.
endsline() { [ "$(tail -c 1 "$work/out.txt" | od -An -tx1 | tr -d ' ')" = 0a ]; }
