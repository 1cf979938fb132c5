#!/bin/bash
# Without a display the program finds no adapter: the graphics start-up's
# message on stdout, exit code 1, and one line on stderr that says why. The
# message box it tries (the test has no terminal) cannot open either, and
# says nothing.
#   nodisplay-test.sh PICKWATCH SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 fixture=$2 work=$3
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"           # the program gets none of the caller's PICKWATCH_ settings
rm -rf "$work" && mkdir -p "$work" || exit 1
"$fixture" "$work" 45 3 2 || exit 1
cd "$work"
env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 60 "$pickwatch" >out.txt 2>err.txt
code=$?
printf '\n\nLoading...Please Wait%s\n\nError: Must have EGA or VGA!\n' \
    "$(printf '%.0s.' $(seq 53))" >expected.txt
status=0
[ $code -eq 1 ] || { echo "FAIL: exit code $code, expected 1"; status=1; }
cmp out.txt expected.txt || { echo "FAIL: stdout differs:"; cat -A out.txt; status=1; }
[ "$(wc -l <err.txt)" -eq 1 ] && grep -q "^pickwatch: no display found" err.txt ||
    { echo "FAIL: stderr is not the one line that says why:"; cat err.txt; status=1; }
[ $status -eq 0 ] && echo "no display: the message, exit code 1, and on stderr: $(cat err.txt)"
exit $status
