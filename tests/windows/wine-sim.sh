#!/bin/bash
# Runs the Windows pickwatch-sim.exe under Wine in place of the Linux one:
# the same arguments, standard input, exit code and files. The Windows C
# runtime writes text with a CR before each line end; that CR is taken out
# of the standard output, the standard error and the trace, so that they
# read as the Linux program's do.
#   PICKWATCH_SIM_EXE=pickwatch-sim.exe wine-sim.sh ARGUMENT...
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
wine "$exe" "$@" >"$tmp/out" 2>"$tmp/err"
code=$?
sed 's/\r$//' "$tmp/out"
sed 's/\r$//' "$tmp/err" >&2
if [ -n "$trace" ] && [ -f "$trace" ]; then sed -i 's/\r$//' "$trace"; fi
exit $code
