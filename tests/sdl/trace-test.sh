#!/bin/bash
# PICKWATCH_TRACE never writes over a league file, by its name in any case or
# by another name of it, nor through a symbolic link: each is refused before
# anything starts (exit code 2, one line on stderr) and the file is unchanged.
#   trace-test.sh PICKWATCH SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 fixture=$2 work=$3
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
"$fixture" "$work/league" 45 3 2 || fail "no fixture"
cd "$work/league" || fail "no league folder"
echo kept >"$work/target.txt"
ln -s "$work/target.txt" link.log
ln ROUNDS.PKW hardlink.log
cp -p NAMES.PKW "$work/names.before"
sums=$(cat ./*.PKW ./*.PIC | md5sum)

# trace value          what the refusal says
while read -r value says <&3; do
    env -u DISPLAY PICKWATCH_MESSAGEBOX=0 PICKWATCH_TRACE="$value" timeout 60 "$pickwatch" >"$work/out.txt" 2>"$work/err.txt"
    code=$?
    [ "$code" -eq 2 ] || fail "PICKWATCH_TRACE=$value: exit code $code, expected 2"
    [ "$(wc -l <"$work/err.txt")" -eq 1 ] && grep -q "cannot write the trace file .*$says" "$work/err.txt" ||
        fail "PICKWATCH_TRACE=$value: stderr: $(cat "$work/err.txt")"
    [ -s "$work/out.txt" ] && fail "PICKWATCH_TRACE=$value: the program started"
    echo "PICKWATCH_TRACE=$value: $(cat "$work/err.txt")"
done 3<<'CASES'
NAMES.PKW          one of the league's files
names.pkw          one of the league's files
./Lights.Pic       one of the league's files
hardlink.log       one of the league's files
link.log           symbolic link
CASES
[ "$(cat ./*.PKW ./*.PIC | md5sum)" = "$sums" ] || fail "a league file was changed"
[ "$(cat "$work/target.txt")" = kept ] || fail "the link's target was written"
rm ROUNDS.PKW hardlink.log
env -u DISPLAY PICKWATCH_MESSAGEBOX=0 PICKWATCH_TRACE=ROUNDS.PKW timeout 60 "$pickwatch" >/dev/null 2>&1
[ -e ROUNDS.PKW ] && fail "a trace made a league file that was missing"
echo "no trace wrote over a league file or through a link"
