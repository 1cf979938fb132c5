#!/bin/bash
# Every way the program ends leaves the speaker silent and the window closed:
# Esc, the last pick by Enter and by time-out, a start-up error, SIGINT,
# SIGTERM, SIGQUIT (and SIGQUIT ignored from the start, which stays ignored)
# and the window's close button; a stop from outside ends the console's
# line. Each case checks the exit code, that the trace ends with the audio and the window closed before the exit, that
# no window is left, and that the samples the disk audio driver wrote end in
# a faded tone of the pitch expected followed by silence (a stop from outside
# comes in the middle of the two-second time-out tone).
#   endings-test.sh PICKWATCH SDL-FIXTURE SDL-ENDCHECK SDL-CLOSEBUTTON|none WORKDIR
set -u
pickwatch=$1 fixture=$2 endcheck=$3 closebutton=$4 root=$5
export XDG_STATE_HOME="$root/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$root" && mkdir -p "$root" || { echo "FAIL: cannot make $root" >&2; exit 1; }

# ---------------------------------------------------------------- the trace

# hasafter FIRST SECOND: a line with the event SECOND follows one with FIRST.
hasafter() {
    awk -v first=" $1" -v second=" $2" 'index($0, first) { seen = 1; next }
        seen && index($0, second) { found = 1 } END { exit !found }' "$work/trace.log"
}

# The speaker's last event before the exit ("sound 300", "nosound").
lastspeaker() { awk '$2 == "sound" || $2 == "nosound" { last = $2 " " $3 } END { print last }' "$work/trace.log"; }

nowindow() { ! xdotool search --name '^Pickwatch$' >/dev/null 2>&1; }

# ---------------------------------------------------------------- ways to end

# Drives a running program to its end; the clock is running.
drive() {
    case $1 in
        esc)  # kept during the time-out tone, read on the next pick; any key ends the farewell
            waitfor "the time-out tone" intone 300 0.3
            xdotool key --delay 20 Escape x ;;
        enter)  # kept during the beeps of the last pick's final seconds
            waitfor "the countdown beeps" hastrace "sound 1000" 1
            xdotool key --delay 20 Return x ;;
        timeout)
            waitfor "the time-out tone to end" hasafter "sound 300" nosound
            xdotool key x ;;
        INT | TERM | QUIT)
            waitfor "the time-out tone" intone 300 0.3
            kill "-$1" "$pid" ;;
        ignoredQUIT)  # ignored when the program started: it runs on, and TERM ends it
            waitfor "the time-out tone" intone 300 0.3
            kill -QUIT "$pid"
            sleep 0.3
            kill -0 "$pid" 2>/dev/null || fail "an ignored SIGQUIT ended the program"
            kill -TERM "$pid" ;;
        close)
            waitfor "the time-out tone" intone 300 0.3
            "$closebutton" "$wid" || fail "could not click the close button" ;;
    esac
}

# The checks every windowed ending shares: code, trace, window, samples.
checkwindowed() {
    local how=$1 code=$2 hz=$3 rate=$4
    [ "$(tail -n 1 "$work/trace.log" | cut -d' ' -f2-)" = "exit $code" ] ||
        fail "the trace does not end with the program's own exit"
    hasafter "audio closed" "exit $code" || fail "the audio was not closed before the exit"
    hasafter "window closed" "exit $code" || fail "the window was not closed before the exit"
    hasafter "window closed" present && fail "a picture was presented after the window closed"
    waitfor "the window to be gone" nowindow
    case $how in
        INT | TERM | QUIT | ignoredQUIT | close)
            [ "$(lastspeaker)" = "sound $hz" ] ||
                fail "the stop came after the tone ended, not during it (last: $(lastspeaker))"
            grep -q "Thank you" "$work/out.txt" && fail "the farewell was printed"
            endsline || fail "the console's last line was left without its line end" ;;
        *)
            grep -q "Thank you for using Pickwatch." "$work/out.txt" || fail "no farewell text"
            hasafter "mode text" "exit $code" || fail "the screen was not back in text mode" ;;
    esac
    case $how in
        esc) grep -q " key 27$" "$work/trace.log" || fail "Esc was not read" ;;
        enter) grep -q " key 13$" "$work/trace.log" || fail "Enter was not read" ;;
    esac
    "$endcheck" "$work/sound.raw" "$rate" "$hz" || fail "the speaker did not end silent"
}

windowed() {
    local how=$1 code=$2 hz=$3 rate
    if [ "$how" = ignoredQUIT ]; then trap '' QUIT; fi  # inherited by the program as ignored
    startprogram SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/sound.raw" PICKWATCH_VOLUME=100 \
        PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1
    trap - QUIT
    waitfor "the audio device" audioopened
    rate=$(audiorate)
    typekeys 2 x space  # past the title; the clock runs
    drive "$how"
    expectexit "$code"
    checkwindowed "$how" "$code" "$hz" "$rate"
}

# A fatal error before the screen opens: the message, exit code 1, on stderr
# only the line that says where the league was looked for, no window, and no
# sound card opened (the card is opened only after the first frame). No
# message box: the test has no terminal, and would wait on it.
startup() {
    local audio=$1 code
    (cd "$work/league" && exec env PICKWATCH_TRACE="$work/trace.log" SDL_AUDIODRIVER="$audio" \
        SDL_DISKAUDIOFILE="$work/sound.raw" PICKWATCH_MESSAGEBOX=0 timeout -k 5 "$timeout_seconds" "$pickwatch" \
        >"$work/out.txt" 2>"$work/err.txt")
    code=$?
    [ "$code" -eq 1 ] || fail "exit code $code, expected 1"
    grep -qx "Could not open NAMES.PKW" "$work/out.txt" || fail "no message about NAMES.PKW"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q "^pickwatch: no NAMES.PKW in " "$work/err.txt" ||
        fail "stderr is not the one line of advice: $(cat "$work/err.txt")"
    [ "$(tail -n 1 "$work/trace.log" | cut -d' ' -f2-)" = "exit 1" ] ||
        fail "the trace does not end with the program's own exit"
    grep -q " mode graphics" "$work/trace.log" && fail "a window was opened"
    [ -z "$(audiorate)" ] || fail "a sound card was opened for a program that ended before its screen"
}

# ---------------------------------------------------------------- the cases

# name         league (seconds teams rounds)  how       exit  last tone (Hz)
while read -r name seconds teams rounds how code hz <&3; do
    [ -n "$name" ] || continue
    if [ "$how" = close ] && [ "$closebutton" = none ]; then
        echo "$name: left out (the close-button helper needs the X11 headers)"
        continue
    fi
    work=$root/$name pid="" wid="" lastnote=""
    mkdir -p "$work/league" || fail "cannot make $work"
    "$fixture" "$work/league" "$seconds" "$teams" "$rounds" || fail "no fixture"
    case $how in
        startup-*)
            rm "$work/league/NAMES.PKW" && startup "${how#startup-}"
            echo "$name: exit code $code with the message, no sound card and no window opened" ;;
        *)
            windowed "$how" "$code" "$hz"
            echo "$name: exit code $code, the speaker silent, the window closed" ;;
    esac
done 3<<'CASES'
esc            2 1 2   esc              0    300
lastenter     11 1 1   enter            0    1000
lasttimeout    2 1 1   timeout          0    300
sigint         2 1 1   INT              130  300
sigterm        2 1 1   TERM             143  300
sigquit        2 1 1   QUIT             131  300
quitignored    2 1 1   ignoredQUIT      143  300
closebutton    2 1 1   close            130  300
noleague      45 1 1   startup-disk     1    -
CASES
