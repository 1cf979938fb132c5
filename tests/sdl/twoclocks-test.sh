#!/bin/bash
# Two pickwatch on one league. The second start says in one line which
# league another Pickwatch has, and ends with exit code 75 before it takes
# the screen (no message box over the first one's clock, its trace saying
# why), leaving the first one's journal alone; with PICKWATCH_JOURNAL=0
# it runs as always. kill -9 of the first gives the league back: the next
# start offers its draft (the offer is a phase of its own in the trace, and
# one line on stderr says it in words) and Y resumes it. The same holds for
# a journal named by PICKWATCH_JOURNAL=FILE.
#   twoclocks-test.sh PICKWATCH SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 fixture=$2 work=$3
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 120 3 2 || fail "no fixture"
league=$(cd "$work/league" && pwd -P)
export PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1 SDL_AUDIODRIVER=dummy

# second WHAT [VAR=VALUE...]: a second start on the league, in the
# foreground, while the first runs; it must end at once on its own.
second() {
    local what=$1
    shift
    (cd "$work/league" && exec env XDG_STATE_HOME="$work/state" PICKWATCH_TRACE="$work/second.trace" "$@" \
        timeout "$timeout_seconds" "$pickwatch" >"$work/second.out" 2>"$work/second.err")
    code=$?
    [ "$code" -ne 124 ] || fail "$what: the second start did not end"
}

# locked WHAT JOURNAL [VAR=VALUE...]: the second start is refused the league.
locked() {
    local what=$1 journal=$2 line
    shift 2
    second "$what" "$@"
    [ "$code" -eq 75 ] || fail "$what: exit code $code, expected 75; stderr: $(cat "$work/second.err")"
    line="pickwatch: another Pickwatch has the league in \"$league\" open (it holds the journal \"$journal\"); end that one first"
    [ "$(cat "$work/second.err")" = "$line" ] || fail "$what: stderr holds: $(cat "$work/second.err")"
    [ ! -s "$work/second.out" ] || fail "$what: the second start printed: $(cat "$work/second.out")"
    if grep -q " present" "$work/second.trace"; then fail "$what: the second start took the screen"; fi
    echo "$what: $line"
}

# The state folder's files, apart from the journal's own content.
statefiles() { (cd "$work/state/pickwatch" && ls -A); }

# ---------------------------------------------------------------- the state folder's journal

rm -rf "$work/state"
startkept
typekeys 2 x space
waitfor "a durable second" hastrace "journal onclock pick 0 left 118 running" 1
files=$(statefiles)
journal="$work/state/pickwatch/$(cd "$work/state/pickwatch" && ls -- *.journal)"
locked "a second pickwatch" "$journal"
[ "$(statefiles)" = "$files" ] || fail "the second start changed the state folder: $(statefiles)"
# The first one's clock is on the room's screen: no message box goes over it,
# even when one is asked for; the trace (the log) says why it ended.
locked "a second pickwatch asked for message boxes" "$journal" PICKWATCH_MESSAGEBOX=1
grep -q " league locked: pickwatch: another Pickwatch has the league" "$work/second.trace" ||
    fail "the trace does not say the league was locked: $(cat "$work/second.trace")"
grep -q " message box" "$work/second.trace" && fail "a message box over the running clock"

# Without a journal the second runs as it always did.
(cd "$work/league" && exec env XDG_STATE_HOME="$work/state" PICKWATCH_JOURNAL=0 PICKWATCH_TRACE="$work/second.trace" \
    "$pickwatch" >"$work/second.out" 2>"$work/second.err") &
other=$!
waitfor "the second one's first picture" grep -q " present" "$work/second.trace"
kill -TERM "$other"
wait "$other"
code=$?
[ "$code" -eq 143 ] || fail "PICKWATCH_JOURNAL=0: exit code $code, expected 143 (SIGTERM)"
[ ! -s "$work/second.err" ] || fail "PICKWATCH_JOURNAL=0: stderr holds: $(cat "$work/second.err")"
[ "$(statefiles)" = "$files" ] || fail "a run without a journal changed the state folder: $(statefiles)"
echo "with PICKWATCH_JOURNAL=0 a second pickwatch runs as always"

# kill -9 gives the league back; the draft is offered and resumed. The
# clock is stopped first, so the journal's last moment is the one traced.
xdotool windowfocus --sync "$wid" || fail "could not give the first window the keyboard again"
typekeys 1 space
# (the first stopped moment in the journal is the first pick shown)
waitfor "the stop made durable" hastrace "journal onclock pick 0 left [0-9]*$" 2
{ kill -9 "$pid" && wait "$pid"; } 2>/dev/null
left=$(awk '$2 == "journal" { left = $7 } END { print left }' "$work/trace.log")
clock=$(printf "%d:%02d" $((left / 60)) $((left % 60)))
rm -f "$work/trace.log"
startkept
typekeys 1 x
waitfor "the offer" hastrace "draft offer pick 0 left $left$" 1
grep -Eqx "pickwatch: a draft was kept at [0-9]{2}:[0-9]{2}:[0-9]{2} on [0-9]{4}-[0-9]{2}-[0-9]{2}: round 1, pick 1, [A-Z0-9 ]+, $clock left; Y resumes it, N starts afresh at round 1, pick 1" \
    "$work/err.txt" || fail "the offer's line: $(cat "$work/err.txt")"
echo "after kill -9: $(cat "$work/err.txt")"
typekeys 1 y
waitfor "the resumed pick" hastrace "draft onclock pick 0 left $left$" 1
locked "a second pickwatch on the resumed draft" "$journal"
typekeys 1 Escape
xdotool key x
expectexit 0

# ---------------------------------------------------------------- a journal named by PICKWATCH_JOURNAL

rm -f "$work/trace.log"
startkept PICKWATCH_JOURNAL="$work/draft.journal"
typekeys 2 x space
waitfor "a durable second" hastrace "journal onclock pick 0 left 118 running" 1
locked "a second pickwatch on PICKWATCH_JOURNAL=FILE" "$work/draft.journal" PICKWATCH_JOURNAL="$work/draft.journal"
{ kill -9 "$pid" && wait "$pid"; } 2>/dev/null
rm -f "$work/trace.log"
startkept PICKWATCH_JOURNAL="$work/draft.journal"
typekeys 1 x
waitfor "the offer after kill -9" hastrace "draft offer pick 0" 1
typekeys 1 Escape
xdotool key x
expectexit 0
echo "every second start on a held journal ended before it took the screen; kill -9 let each go"
