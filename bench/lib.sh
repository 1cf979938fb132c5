# Shared by the benchmarks that run the real program: a virtual display of
# their own (1920x1080, as a room's TV), a work folder with a ten-minute
# league, the program started full screen with its clock running (through
# the tests' helpers), and the awk rules that measure how late each second
# reaches the screen. Sourced by a bench script as its first step:
#   . "$(dirname "$0")/lib.sh" DEFAULT_SECONDS "$@"
# sets here, build, seconds, work (removed on exit, after benchcleanup),
# pickwatch and ticks. The program's threads are measured from /proc
# (threads, threadtable) and its first frame over seven starts (firstframes);
# the announcer is off unless a setting given turns it on.

here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${2:-$here/build}" && pwd)
seconds=${3:-$1}
# -noreset: a desktop's display server runs on while programs come and go;
# Xvfb would start afresh each time its last client left (xdotool, or the run
# before), and the next program's start would wait some 40 ms for it.
if [ -z "${PICKWATCH_BENCH_INSIDE:-}" ]; then
    export PICKWATCH_BENCH_INSIDE=1
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp -noreset" "$0" "$build" "$seconds"
fi
work=$(mktemp -d)
export XDG_STATE_HOME="$work/state"  # the program's journal stays in this run's folder
pickwatch=$build/pickwatch
. "$here/tests/sdl/lib.sh"
benchcleanup() { :; }  # a script's own clean-up, before the folder goes
trap 'benchcleanup; rm -rf "$work"' EXIT
mkdir "$work/league"
"$build/pickwatch-fixtures" "$work/league" 599 4 2 || exit 1
ticks=$(getconf CLK_TCK)

# startclock [SETTING...]: the program with the settings, past the title,
# its clock started; sets pid and wid.
startclock() {
    rm -f "$work/trace.log"
    startprogram "$@"
    typekeys 2 x space
}

# endprogram: Esc, a key on the farewell board, and the exit.
endprogram() {
    xdotool key Escape x
    expectexit 0
}

# Awk rules over a PICKWATCH_TRACE log: sort(list, n) sorts a list in
# place; from the Space that starts the clock, seconds[0..ns-1] collects the
# delay (ms) from each second's start to the frame that shows its new digit
# (the digit's bulbs at y 125 drawn, then presented).
secondrules='
function sort(a, n,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
$2 == "key" && $3 == 32 { running = 1 }
running && $2 == "time" { boundary = $3; waiting = 0 }
running && $2 == "put" && boundary != "" && $4 == 125 { waiting = 1 }
running && $2 == "present" && waiting { seconds[ns++] = ($1 - boundary) * 1000; waiting = 0; boundary = "" }
'

# ---------------------------------------------------------------- per thread

# One line per thread: id, name, CPU time in nanoseconds (schedstat's
# first field: the time on a CPU, to the nanosecond), voluntary switches
# (the thread slept: a wake-up) and involuntary ones (it was preempted).
threads() {
    local task
    for task in /proc/"$pid"/task/*; do
        [ -r "$task/schedstat" ] || continue
        printf '%s %s %s %s\n' "${task##*/}" "$(tr ' ' _ <"$task/comm")" \
            "$(awk '{ print $1 }' "$task/schedstat")" \
            "$(awk '/^voluntary_ctxt_switches/ { v = $2 } /^nonvoluntary_ctxt_switches/ { n = $2 } END { print v, n }' "$task/status")"
    done
}

# threadtable BEFORE AFTER WALL_NS: each thread's CPU share, wake-ups a second
# (voluntary switches) and preemptions a second (involuntary), for the
# threads alive at both ends; then the whole process.
threadtable() {
    awk -v wall="$3" '
        FNR == NR { cpu[$1] = $3; vol[$1] = $4; inv[$1] = $5; next }
        ($1 in cpu) {
            s = wall / 1e9
            c = ($3 - cpu[$1]) / wall * 100; w = ($4 - vol[$1]) / s; p = ($5 - inv[$1]) / s
            printf "    thread %-16s %7.4f %% of a core, %6.2f wake-ups/s, %5.2f preempted/s\n", $2, c, w, p
            tc += c; tw += w; tp += p }
        END { printf "    whole process           %7.4f %% of a core, %6.2f wake-ups/s, %5.2f preempted/s\n", tc, tw, tp }' "$1" "$2"
}

# measure NAME SECONDS: the program'"'"'s threads over SECONDS, as a table.
measure() {
    local wall0 wall1
    threads >"$work/before.txt"
    wall0=$(date +%s%N)
    sleep "$2"
    threads >"$work/after.txt"
    wall1=$(date +%s%N)
    echo "  $1, $2 s:"
    threadtable "$work/before.txt" "$work/after.txt" "$((wall1 - wall0))"
}

# firstframes [SETTING...]: the program started seven times, full screen;
# prints the median and the worst (and each start in order: the first may
# come to a cold machine) from its exec (the time taken right before
# it, in the shell that becomes the program) to its first frame.
firstframes() {
    local i
    for ((i = 0; i < 7; i++)); do
        rm -rf "$work/trace.log" "$work/state"
        (cd "$work/league" && echo "$EPOCHREALTIME" >"$work/launched" &&
            exec env XDG_STATE_HOME="$work/state" PICKWATCH_TRACE="$work/trace.log" PICKWATCH_VOICE=0 "$@" "$pickwatch" \
            >/dev/null 2>&1) &
        pid=$!
        waitfor "the first picture" hastrace present 1
        kill -TERM "$pid"
        expectexit 143
        awk -v launched="$(tr -d . <"$work/launched")" '$2 == "start" { started = $3 / 1000 }
            $2 == "present" { print (started - launched) / 1000 + $1 * 1000; exit }' "$work/trace.log"
    done | awk '{ t[n++] = $1; order = order sprintf(" %.1f", $1) } END {
        for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (t[j] < t[i]) { x = t[i]; t[i] = t[j]; t[j] = x }
        printf "    launch to first frame        median %.1f ms, worst %.1f (%d starts, in order:%s)\n", t[int(n / 2)], t[n - 1], n, order }'
}
