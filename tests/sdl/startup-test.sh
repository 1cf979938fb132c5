#!/bin/bash
# How the program starts, and how it says that it cannot:
#  - --help and --version print and exit 0; any other argument is refused
#    (exit code 2, one line on stderr) before anything starts;
#  - a fault in the league's files: the program's message on stdout, exit
#    code 1, and on stderr the folder it looked in and what to do;
#  - pickwatch FOLDER reads the league in FOLDER (a file a setting names
#    still names the same file); an option or a second folder is refused;
#  - a PICKWATCH_ name it does not know: one warning line naming the nearest
#    setting, also when another setting is refused;
#  - started without a terminal, a start-up fault is also shown in a message
#    box, which the program waits on; from a terminal (script(1)'s), or with
#    PICKWATCH_MESSAGEBOX=0, none; with PICKWATCH_MESSAGEBOX=1 always, also
#    for a refused setting;
#  - the live view on localhost: "this machine", not "this network", and its
#    lines begin a line of their own after the loading line's dots when
#    stdout and stderr share a file;
#  - every setting --help lists is in the man page, the README and the
#    Windows zip's README.txt.
#   startup-test.sh PICKWATCH SDL-FIXTURE VERSION SOURCE-DIR WORKDIR
set -u
pickwatch=$1 fixture=$2 version=$3 source=$4 root=$5
export XDG_STATE_HOME="$root/state"  # the program's journal stays in the test's own folder
unset WAYLAND_DISPLAY                # the message box goes to the test's own X display
. "$(dirname "$0")/lib.sh"
need xdotool xwininfo script
rm -rf "$root" && mkdir -p "$root" || { echo "FAIL: cannot make $root" >&2; exit 1; }
work=$root

# run FOLDER ENV...: the program in FOLDER, with the arguments in the array
# arguments, without a terminal, to its end; sets code. A box would keep it
# waiting: the time limit fails the test.
arguments=()
run() {
    local folder=$1
    shift
    (cd "$folder" && exec env "$@" timeout -k 5 "$timeout_seconds" "$pickwatch" "${arguments[@]}" </dev/null \
        >"$work/out.txt" 2>"$work/err.txt")
    code=$?
    [ "$code" -ne 124 ] || fail "the program did not end (a message box left open?)"
}

# expectstderr LINE...: stderr holds exactly these lines.
expectstderr() {
    [ "$(cat "$work/err.txt")" = "$(printf '%s\n' "$@")" ] ||
        fail "stderr holds:
$(cat "$work/err.txt")
expected:
$(printf '%s\n' "$@")"
}

# ---------------------------------------------------------------- arguments

mkdir -p "$root/empty"
for asked in --help -h; do
    (cd "$root/empty" && PICKWATCH_TRACE="$root/trace.log" "$pickwatch" "$asked" >"$work/out.txt" 2>"$work/err.txt")
    code=$?
    [ $code -eq 0 ] || fail "$asked: exit code $code"
    head -n 1 "$work/out.txt" | grep -qx "usage: pickwatch \[FOLDER | --help | --version\]" || fail "$asked: no usage line"
    for setting in WINDOWED ASPECT SCALE DISPLAY VOLUME MARGIN TRACE LIVE JOURNAL MESSAGEBOX; do
        grep -q "^  PICKWATCH_$setting " "$work/out.txt" || fail "$asked says nothing of PICKWATCH_$setting"
    done
    for said in "Alt+V" "Y resumes it" "75 another"; do
        grep -q "$said" "$work/out.txt" || fail "$asked says nothing of $said"
    done
    awk 'length > 79 { exit 1 }' "$work/out.txt" || fail "$asked: a line is wider than 79 columns"
    [ -s "$work/err.txt" ] && fail "$asked: stderr: $(cat "$work/err.txt")"
    [ -e "$root/trace.log" ] && fail "$asked: the program started"
done
(cd "$root/empty" && "$pickwatch" --version >"$work/out.txt" 2>"$work/err.txt") || fail "--version: exit code $?"
[ "$(cat "$work/out.txt")" = "pickwatch $version" ] || fail "--version says: $(cat "$work/out.txt")"
echo "--help and --version print and exit 0: $(cat "$work/out.txt")"

"$pickwatch" --help | sed -n 's/^  \(PICKWATCH_[A-Z_]*\)\( .*\)\{0,1\}$/\1/p' >"$work/settings.txt"
[ -s "$work/settings.txt" ] || fail "--help lists no setting"
while read -r setting; do
    for doc in packaging/man/pickwatch.1 README.md packaging/windows/README.txt; do
        grep -q "$setting\b" "$source/$doc" || fail "$doc says nothing of $setting"
    done
done <"$work/settings.txt"
echo "the man page and both READMEs name every setting: $(tr '\n' ' ' <"$work/settings.txt")"

# arguments (by commas)   the one refused   what is said of it
while read -r given refused says <&3; do
    IFS=, read -ra arguments <<<"$given"
    run "$root/empty" PICKWATCH_MESSAGEBOX=0 PICKWATCH_TRACE="$root/trace.log"
    [ $code -eq 2 ] || fail "$given: exit code $code, expected 2"
    case $says in
        option) expectstderr "pickwatch: \"$refused\" is not an argument pickwatch takes: give it your league's folder, or start it there with no arguments (pickwatch --help explains it)" ;;
        nofolder) expectstderr "pickwatch: \"$refused\" is not a folder: give pickwatch your league's folder, the one that holds NAMES.PKW" ;;
    esac
    [ -s "$work/out.txt" ] && fail "$given: the program started"
    [ -e "$root/trace.log" ] && fail "$given: the program started"
done 3<<'CASES'
-w                  -w           option
--windowed          --windowed   option
--help=1            --help=1     option
.,-w                -w           option
.,..                ..           option
NAMES.PKW           NAMES.PKW    nofolder
CASES
# An empty argument is no folder (it would name the current one by accident).
arguments=("")
run "$root/empty" PICKWATCH_MESSAGEBOX=0
[ $code -eq 2 ] || fail "an empty argument: exit code $code, expected 2"
expectstderr "pickwatch: \"\" is not a folder: give pickwatch your league's folder, the one that holds NAMES.PKW"
arguments=()
echo "another argument: $(cat "$work/err.txt")"

# ---------------------------------------------------------------- faults in the league's files

# name        change to the league   file        advice ending
league=$root/league
while read -r name change file advice <&3; do
    rm -rf "$league" && mkdir -p "$league" && "$fixture" "$league" 45 3 2 || fail "no fixture"
    case $change in
        remove) rm "$league/$file" ;;
        timer600) printf '600\n1\nA\nB\n' >"$league/$file" ;;
        cut) head -c 5 "$league/$file" >"$league/cut" && mv "$league/cut" "$league/$file" ;;
    esac
    folder=$(cd "$league" && pwd -P)
    run "$league" PICKWATCH_MESSAGEBOX=0
    [ $code -eq 1 ] || fail "$name: exit code $code, expected 1"
    case $advice in
        newleague) line="pickwatch: no $file in \"$folder\" (the folder Pickwatch was started in): make a league with \`pkwtool league new DIR\`, or start Pickwatch in your league's folder" ;;
        pictures) line="pickwatch: no $file in \"$folder\" (the folder Pickwatch was started in): \`pkwtool pictures make .\` there writes Pickwatch's own pictures, or start Pickwatch in your league's folder" ;;
        check) line="pickwatch: $file in \"$folder\" is refused: \`pkwtool league check\` there lists every problem in the league's files" ;;
    esac
    expectstderr "$line"
    grep -q "^Loading...Please Wait" "$work/out.txt" || fail "$name: no loading line"
    echo "$name: exit code 1; $(cat "$work/err.txt")"
done 3<<'CASES'
no-names       remove     NAMES.PKW    newleague
no-rounds      remove     ROUNDS.PKW   newleague
no-lights      remove     LIGHTS.PIC   pictures
timer-600      timer600   NAMES.PKW    check
lednums-cut    cut        LEDNUMS.PIC  check
CASES

# The league's folder named on the command line: its files are read there,
# and the advice says it was given.
rm -rf "$league" && mkdir -p "$league" && "$fixture" "$league" 45 3 2 && rm "$league/ROUNDS.PKW" || fail "no fixture"
arguments=("$league")
run "$root/empty" PICKWATCH_MESSAGEBOX=0
arguments=()
[ $code -eq 1 ] || fail "a folder given: exit code $code, expected 1"
expectstderr "pickwatch: no ROUNDS.PKW in \"$(cd "$league" && pwd -P)\" (the folder Pickwatch was given): make a league with \`pkwtool league new DIR\`, or start Pickwatch in your league's folder"
echo "a folder given: $(cat "$work/err.txt")"

# Names it does not know: one line each, before the fault's own.
run "$root/empty" PICKWATCH_MESSAGEBOX=0 PICKWATCH_WINDOW=1
[ $code -eq 1 ] || fail "an unknown setting: exit code $code"
grep -qxF "pickwatch: PICKWATCH_WINDOW is not a setting of Pickwatch, so it is ignored: did you mean PICKWATCH_WINDOWED?" \
    "$work/err.txt" || fail "no warning of PICKWATCH_WINDOW: $(cat "$work/err.txt")"
[ "$(wc -l <"$work/err.txt")" -eq 2 ] || fail "not the warning and the advice: $(cat "$work/err.txt")"
echo "an unknown setting: $(head -n 1 "$work/err.txt")"
# A refused value does not hide the typo in another name.
run "$root/empty" PICKWATCH_MESSAGEBOX=0 PICKWATCH_WINDOW=1 PICKWATCH_VOLUME=loud
[ $code -eq 2 ] || fail "an unknown setting and a refused one: exit code $code"
grep -q "did you mean PICKWATCH_WINDOWED?" "$work/err.txt" && grep -q 'PICKWATCH_VOLUME="loud" is not allowed' "$work/err.txt" ||
    fail "not both the typo and the refusal: $(cat "$work/err.txt")"
echo "an unknown setting and a refused one: both said"

# ---------------------------------------------------------------- the message box

boxwindow() { box=$(xwininfo -root -tree | awk '/"Pickwatch": \(/ { print $1; exit }'); [ -n "$box" ]; }

# closebox: the box is up while the program waits; Return closes it.
closebox() {
    waitfor "the message box" boxwindow
    kill -0 "$pid" 2>/dev/null || fail "the program did not wait for its message box"
    xdotool windowfocus --sync "$box" && xdotool key Return || fail "could not close the box"
}

# Without a terminal: the box, then the end.
rm -f "$root/trace.log"
(cd "$root/empty" && exec env PICKWATCH_TRACE="$root/trace.log" "$pickwatch" </dev/null \
    >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
closebox
expectexit 1
grep -q " message box closed$" "$root/trace.log" || fail "the trace does not say the box was closed"
grep -q "Could not open NAMES.PKW" "$work/out.txt" || fail "no message on stdout"
grep -q "^pickwatch: no NAMES.PKW in " "$work/err.txt" || fail "no advice on stderr"
echo "without a terminal: the message box, closed by Return, then exit code 1"

# From a terminal: no box, the end at once.
rm -f "$root/trace.log"
(cd "$root/empty" && PICKWATCH_TRACE="$root/trace.log" timeout -k 5 "$timeout_seconds" \
    script -qec "$pickwatch" /dev/null >"$work/out.txt" 2>&1)
code=$?
[ $code -eq 1 ] || fail "from a terminal: exit code $code, expected 1"
grep -q " message box" "$root/trace.log" && fail "from a terminal: a message box"
grep -q "^pickwatch: no NAMES.PKW in " "$work/out.txt" || fail "from a terminal: no advice: $(cat "$work/out.txt")"
echo "from a terminal: no box, exit code 1"

# A refused setting: the box when asked for, none when it is refused, and
# PICKWATCH_MESSAGEBOX holds whatever its place in the environment.
(cd "$root/empty" && exec env PICKWATCH_MESSAGEBOX=1 PICKWATCH_VOLUME=loud "$pickwatch" </dev/null \
    >"$work/out.txt" 2>"$work/err.txt") &
pid=$!
closebox
expectexit 2
grep -q '^pickwatch: PICKWATCH_VOLUME="loud" is not allowed' "$work/err.txt" || fail "no refusal: $(cat "$work/err.txt")"
run "$root/empty" PICKWATCH_VOLUME=loud PICKWATCH_MESSAGEBOX=0
[ $code -eq 2 ] || fail "PICKWATCH_MESSAGEBOX=0: exit code $code, expected 2"
boxwindow && fail "a box is left on the screen"
echo "a refused setting: the box with PICKWATCH_MESSAGEBOX=1, none with 0"

# ---------------------------------------------------------------- the live view's lines

# The league is named on the command line, and a trace file named from the
# folder the program started in is written there, not in the league's.
rm -rf "$league" && mkdir -p "$league" && "$fixture" "$league" 45 3 2 || fail "no fixture"
rm -f "$root/trace.log"
(cd "$root" && exec env PICKWATCH_LIVE=localhost:0 PICKWATCH_WINDOWED=1 SDL_AUDIODRIVER=dummy \
    PICKWATCH_TRACE=trace.log "$pickwatch" league >"$work/both.txt" 2>&1) &
pid=$!
viewline() { grep -q "^  http://127\.0\.0\.1:[0-9]*/$" "$work/both.txt"; }
waitfor "the view's address" viewline
wid=$(timeout "$timeout_seconds" xdotool search --sync --onlyvisible --name '^Pickwatch$' | head -n 1)
[ -n "$wid" ] || fail "no window named Pickwatch"
xdotool windowfocus --sync "$wid" && xdotool key --delay 20 x Escape x || fail "could not type"
expectexit 0
sed -n 3,5p "$work/both.txt" >"$work/lines.txt"
grep -qx "Loading\.\.\.Please Wait\.*" <(sed -n 1p "$work/lines.txt") &&
    grep -qx "pickwatch: the live view is on; open it on this machine:" <(sed -n 2p "$work/lines.txt") &&
    grep -qx "  http://127\.0\.0\.1:[0-9]*/" <(sed -n 3p "$work/lines.txt") ||
    fail "the view's lines stand so: $(cat -A "$work/both.txt" | head -n 6)"
grep -q "Thank you for using Pickwatch." "$work/both.txt" || fail "no farewell"
[ -s "$root/trace.log" ] && [ ! -e "$league/trace.log" ] || fail "the trace is not where it was named from"
echo "the live view on localhost: its lines on lines of their own, for this machine"
