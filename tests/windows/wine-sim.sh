#!/bin/bash
# Runs the Windows pickwatch-sim.exe under Wine in place of the Linux one:
# the same arguments, standard input, exit code and files. The Windows C
# runtime writes text with a CR before each line end; that CR is taken out
# of the standard output, the standard error and the trace, so that they
# read as the Linux program's do.
#   PICKWATCH_SIM_EXE=pickwatch-sim.exe [PICKWATCH_SIM_NOTES=FILE] wine-sim.sh ARGUMENT...
set -u
exe=${PICKWATCH_SIM_EXE:?PICKWATCH_SIM_EXE names the Windows pickwatch-sim.exe}
export WINEDEBUG=${WINEDEBUG:--all}

trace=
previous=
for word in "$@"; do
    case $word in --trace=*) trace=${word#--trace=} ;; esac
    [ "$previous" = --trace ] && trace=$word
    previous=$word
done

tmp=$(mktemp -d) || exit 125
trap 'rm -rf "$tmp"' EXIT
# A start that never ran: Wine came back before the program opened its
# trace (which it does as soon as its arguments are read) and without a
# word of the program's own. On a busy machine Wine can fail so while it
# starts a process; such a start, and only such, is tried again, and said.
neverran() {
    [ -n "$trace" ] && [ ! -e "$trace" ] && [ ! -s "$tmp/out" ] && ! grep -q '^pickwatch-sim' "$tmp/err"
}
for try in 1 2 3; do
    [ -n "$trace" ] && rm -f "$trace"
    wine "$exe" "$@" >"$tmp/out" 2>"$tmp/err"
    code=$?
    neverran || break
    echo "wine-sim.sh: Wine never started $(basename "$exe") (start $try, exit code $code):" \
        "$(tr '\n' ' ' <"$tmp/err")" >>"$tmp/starts"
done
# Starts tried again are noted in PICKWATCH_SIM_NOTES (wine-test.sh shows
# them), not on the program's stderr, which the tests compare; three that
# never ran are said there too, as the reason the test fails.
if [ -s "$tmp/starts" ]; then
    [ -n "${PICKWATCH_SIM_NOTES:-}" ] && cat "$tmp/starts" >>"$PICKWATCH_SIM_NOTES"
    neverran && cat "$tmp/starts" >>"$tmp/err"
fi
sed 's/\r$//' "$tmp/out"
sed 's/\r$//' "$tmp/err" >&2
if [ -n "$trace" ] && [ -f "$trace" ]; then sed -i 's/\r$//' "$trace"; fi
exit $code
