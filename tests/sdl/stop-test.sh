#!/bin/bash
# Stopping the program from outside: Ctrl+C in the window, SIGINT and SIGTERM
# end it at once with the speaker silent and the window closed.
#   stop-test.sh PICKWATCH SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 fixture=$2 work=$3
. "$(dirname "$0")/lib.sh"
need xdotool
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"

stopwith() {
    local what=$1 code=$2
    rm -f "$work/trace.log"
    startprogram PICKWATCH_WINDOWED=1 PICKWATCH_SCALE=1
    typekeys 2 x space  # the clock runs
    case $what in
        ctrl+c) xdotool key ctrl+c ;;
        *) kill "-$what" "$pid" ;;
    esac
    expectexit "$code"
    grep -q "exit $code" "$work/trace.log" || fail "$what: the program did not end through its own exit"
    if grep -q "Thank you" "$work/out.txt"; then fail "$what: the farewell was printed"; fi
    echo "$what ends the program with exit code $code"
}
stopwith ctrl+c 130
stopwith INT 130
stopwith TERM 143
