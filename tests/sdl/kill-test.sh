#!/bin/bash
# kill -9 at random moments of a running draft: every restart offers the
# draft again and resumes it at the moment the journal last made durable,
# which is the moment the screen last showed or one it showed after that
# (the kill fell while the writer was still on it). Now and then the end is
# SIGTERM, SIGHUP or SIGINT instead, after which the resumed moment is the
# one the screen showed last, exactly. The draft goes on from there with
# random keys, time-outs included, and is ended again. First, a journal that
# cannot be written: one line on stderr, and the clock runs on.
#   kill-test.sh PICKWATCH SDL-FIXTURE WORKDIR [KILLS] [SECONDS]
# Stops after KILLS kills (default 50) or SECONDS seconds (default 420),
# whichever comes first.
set -u
pickwatch=$1 fixture=$2 work=$3 kills=${4:-50} limit=${5:-420}
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
seconds=4 teams=4 rounds=40
"$fixture" "$work/league" "$seconds" "$teams" "$rounds" || fail "no fixture"
journal=$work/draft.journal
RANDOM=${PICKWATCH_TEST_SEED:-8}

# ---------------------------------------------------------------- the trace

# The moment lines: "draft PHASE pick P left S [running] [finished]" when the
# screen shows it, "journal ..." once it is durable, "resume offered ...".
moments() { awk -v what="$1" '$2 == what { $1 = ""; $2 = ""; print substr($0, 3) }' "$2"; }
lastmoment() { moments "$1" "$2" | tail -n 1; }

# What a moment leads to when it is resumed, as "pick P left S": a time-out
# under way moves on to the next pick at full time; nothing for a finished
# draft or an untouched first pick.
leadsto() {
    awk -v full="$seconds" -v picks="$((teams * rounds))" '{
        phase = $1; pick = $3; left = $5
        if ($0 ~ /finished/) exit
        if (phase == "timeout") { pick++; left = full; if (pick >= picks) exit }
        if (pick == 0 && left == full && $0 !~ /running/ && phase != "timeout") exit
        print "pick " pick " left " left }'
}

# ---------------------------------------------------------------- one life of the program

start() {
    if [ -f "$work/trace.log" ]; then mv "$work/trace.log" "$work/before.log"; else : >"$work/before.log"; fi
    startprogram PICKWATCH_JOURNAL="$journal" PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1 SDL_AUDIODRIVER=dummy
}

# The moments the killed run showed from its last durable one on: any of
# them may be the one the journal holds.
allowed() {
    awk '$2 == "journal" { n = 0; delete seen; line = $0; $1 = ""; $2 = ""; seen[n++] = substr($0, 3); next }
         $2 == "draft" && n > 0 { $1 = ""; $2 = ""; seen[n++] = substr($0, 3) }
         END { for (i = 0; i < n; i++) print seen[i] }' "$work/before.log"
}

offerorpick() { hastrace "resume offered" 1 || hastrace "draft onclock" 1; }

# ---------------------------------------------------------------- a journal that cannot be written

# cannotwrite JOURNAL REASON: one stderr line, the clock counts on regardless.
cannotwrite() {
    local line
    startprogram PICKWATCH_JOURNAL="$1" PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1 SDL_AUDIODRIVER=dummy
    typekeys 2 x space
    waitfor "two counted seconds" hastrace "draft onclock pick 0 left $((seconds - 2)) running" 1
    line="pickwatch: cannot write the journal \"$1\": $2; the draft goes on without a journal"
    [ "$(cat "$work/err.txt")" = "$line" ] || fail "for $1 stderr holds: $(cat "$work/err.txt")"
    typekeys 1 Escape
    xdotool key x
    expectexit 0
    echo "$line"
}
cannotwrite "$work/no such folder/draft.journal" "No such file or directory"  # said at start-up
cannotwrite /dev/full "No space left on device"                                 # said when the first write fails
rm -f "$work/trace.log"

# ---------------------------------------------------------------- resuming

resumes=0 exact=0 inflight=0 fresh=0 timeouts=0
checkresume() {
    local offered expected shown
    typekeys 1 x
    waitfor "the offer or the first pick" offerorpick
    offered=$(awk '$2 == "resume" && $3 == "offered" { print "pick " $6 " left " $8 }' "$work/trace.log")
    expected=$(lastmoment journal "$work/before.log" | leadsto)
    if [ -z "$expected" ] && [ -z "$offered" ]; then
        fresh=$((fresh + 1))
        return
    fi
    [ -n "$offered" ] || fail "kill $kill: nothing was offered; the journal last held: $(lastmoment journal "$work/before.log")"
    if [ "$offered" != "$expected" ]; then
        allowed | leadsto | grep -qxF "$offered" ||
            fail "kill $kill: offered $offered; the journal last held $(lastmoment journal "$work/before.log")"
        inflight=$((inflight + 1))
    fi
    shown=$(lastmoment draft "$work/before.log" | leadsto)
    if [ "$ending" != 9 ] && [ "$offered" != "$shown" ]; then
        fail "kill $kill: after SIG$ending offered $offered, but the screen last showed $(lastmoment draft "$work/before.log")"
    fi
    [ "$offered" = "$shown" ] && exact=$((exact + 1))
    typekeys 1 y
    waitfor "the resumed pick" hastrace "draft onclock" 1
    resumed=$(lastmoment draft "$work/trace.log")
    case $resumed in
        "onclock $offered") ;;
        *) fail "kill $kill: offered $offered, resumed as $resumed" ;;
    esac
    resumes=$((resumes + 1))
}

# Random keys for a while: the clock started, now and then the next pick or
# back one, and a wait of up to two seconds before the kill.
drive() {
    typekeys 1 space
    case $((RANDOM % 10)) in
        0 | 1) typekeys 2 Return space ;;
        3) typekeys 2 b space ;;
    esac
    sleep "$((RANDOM % 20 / 10)).$((RANDOM % 10))"
}

# ---------------------------------------------------------------- the loop

endings=(9 9 9 9 9 9 TERM HUP INT)
began=$(date +%s) kill=0 ending=9 signals=0
while [ "$kill" -lt "$kills" ] && [ $(($(date +%s) - began)) -lt "$limit" ]; do
    kill=$((kill + 1))
    start
    checkresume
    drive
    ending=${endings[$((RANDOM % ${#endings[@]}))]}
    kill "-$ending" "$pid"
    wait "$pid" 2>/dev/null
    pid=""
    [ "$ending" = 9 ] || signals=$((signals + 1))
    grep -q " draft timeout" "$work/trace.log" && timeouts=$((timeouts + 1))
done

[ "$kill" -ge 5 ] || fail "only $kill kills in $limit s"
echo "$kill endings ($signals of them SIGTERM, SIGHUP or SIGINT, the rest kill -9) in $(($(date +%s) - began)) s:" \
     "$resumes resumed, each at the journal's last durable moment: $exact at the very moment the screen showed last," \
     "$((resumes - exact)) at the one before it (killed while the writer was on the last); $inflight of them at a moment" \
     "made durable but not yet traced; $fresh started afresh (an untouched first pick); $timeouts runs had a time-out"
