#!/bin/bash
# The Windows programs under Wine, against their Linux twins:
#  - each .exe needs only DLLs that every Windows has;
#  - the program's tests (core_program_tests of the Linux build) and the
#    soak pass when they drive pickwatch-sim.exe instead of pickwatch-sim;
#  - the announcer's tests (voice_program_tests) pass with pickwatch-sim.exe,
#    and its announcements are the Linux simulator's, sample for sample;
#  - pkwtool.exe writes the same files, byte for byte, as pkwtool;
#  - pickwatch.exe in a window shows the simulator's screen after the same
#    keys, and ends with the same farewell and exit code (window-test.sh).
#   wine-test.sh WINDOWS-FOLDER LINUX-BUILD WORKDIR
# WINDOWS-FOLDER holds the three .exe files (a Windows build, or the unpacked
# zip); LINUX-BUILD is a build of this machine with core_program_tests, voice_program_tests,
# pickwatch-soak, pickwatch-sim, pkwtool, pickwatch-fixtures and live-probe. The Wine prefix is made in
# WINDOWS-FOLDER unless PICKWATCH_WINEPREFIX names another.
set -u
winbuild=$(cd "$1" && pwd) linuxbuild=$(cd "$2" && pwd) work=$3
here=$(cd "$(dirname "$0")" && pwd)
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in wine wineserver x86_64-w64-mingw32-objdump; do
    command -v "$tool" >/dev/null || fail "$tool was not found (Debian packages: wine, wine64, g++-mingw-w64-x86-64-posix)"
done
rm -rf "$work" && mkdir -p "$work/tmp" || fail "cannot make $work"
# Wine keeps its server's folder in the temporary folder after the server
# has gone: a temporary folder of the test's own keeps it out of the system's.
export TMPDIR=$work/tmp
. "$here/wine-env.sh" "$winbuild"
# One Wine server for the whole test: a program started while the last
# one's server is shutting down may fail to start.
wineserver -p
trap 'wineserver -k 2>/dev/null' EXIT
# Each start of the simulator that Wine never ran is tried again by
# wine-sim.sh and noted here; the notes are shown at the end.
export PICKWATCH_SIM_NOTES=$work/wine-starts.txt
programs="pickwatch-sim pkwtool"
[ -f "$winbuild/pickwatch.exe" ] && programs="pickwatch $programs"

# ---------------------------------------------------------------- DLLs

# What every Windows from 10 on has in System32 (and Wine too).
systemdlls=" advapi32.dll bcrypt.dll cfgmgr32.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll ole32.dll "
systemdlls+="iphlpapi.dll oleaut32.dll setupapi.dll shell32.dll user32.dll version.dll winmm.dll ws2_32.dll "
for program in $programs; do
    dlls=$(x86_64-w64-mingw32-objdump -p "$winbuild/$program.exe" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z')
    [ -n "$dlls" ] || fail "$program.exe names no DLL: not a Windows program?"
    for dll in $dlls; do
        case $systemdlls in *" $dll "*) ;; *) fail "$program.exe needs $dll, which Windows does not have" ;; esac
    done
    echo "$program.exe needs only system DLLs:" $dlls
done

# Windows must not stretch the window's pixels on a high-DPI monitor.
if [ -f "$winbuild/pickwatch.exe" ]; then
    grep -q '<dpiAwareness[^>]*>PerMonitorV2' "$winbuild/pickwatch.exe" || fail "pickwatch.exe has no DPI-aware manifest"
    echo "pickwatch.exe carries its DPI-aware manifest"
fi

# ---------------------------------------------------------------- the program's tests

# Shards of the test program run side by side; each test starts the
# simulator under Wine.
shards=${PICKWATCH_JOBS:-$(nproc)}
[ "$shards" -gt 8 ] && shards=8
pids=()
for ((i = 0; i < shards; i++)); do
    PICKWATCH_SIM="$here/wine-sim.sh" PICKWATCH_SIM_EXE="$winbuild/pickwatch-sim.exe" \
        GTEST_TOTAL_SHARDS=$shards GTEST_SHARD_INDEX=$i \
        "$linuxbuild/core_program_tests" >"$work/shard$i.log" 2>&1 &
    pids+=($!)
done
failed=0
for ((i = 0; i < shards; i++)); do
    if ! wait "${pids[i]}"; then
        failed=1
        grep -E '^\[  FAILED  \]|Failure|Expected|Which is|  Actual' "$work/shard$i.log" | head -n 40 >&2
    fi
done
[ $failed -eq 0 ] || fail "the program's tests fail with pickwatch-sim.exe (logs: $work/shard*.log)"
passed=$(cat "$work"/shard*.log | grep -c '^\[       OK \]')
echo "the program's tests pass with pickwatch-sim.exe under Wine ($passed tests)"

# Random ten-hour drafts (CR LF and Ctrl-Z in some leagues) followed event by
# event, and every way the program ends, as the Linux soak does.
export PICKWATCH_SIM_EXE="$winbuild/pickwatch-sim.exe"
"$linuxbuild/pickwatch-soak" --sim "$here/wine-sim.sh" --seeds 1-20 --hours 10 >"$work/soak.log" 2>&1 ||
    { grep -v ': ok:' "$work/soak.log" | head -n 20 >&2; fail "a soak seed fails with pickwatch-sim.exe"; }
"$linuxbuild/pickwatch-soak" --sim "$here/wine-sim.sh" --endings >"$work/endings.log" 2>&1 ||
    { tail -n 20 "$work/endings.log" >&2; fail "an ending of pickwatch-sim.exe is not silent"; }
echo "pickwatch-sim.exe passes soak seeds 1-20 and the endings check"

# ---------------------------------------------------------------- the announcer

PICKWATCH_SIM="$here/wine-sim.sh" "$linuxbuild/voice_program_tests" >"$work/voice.log" 2>&1 ||
    { grep -E '^\[  FAILED  \]|Failure|Expected|Which is' "$work/voice.log" | head -n 20 >&2
      fail "the announcer's tests fail with pickwatch-sim.exe (log: $work/voice.log)"; }
# The same rehearsal on both: Flite's arithmetic and, on Windows, glibc's
# noise generator (src/services/voice/noise_windows.cpp) give the same samples.
for side in linux windows; do
    rm -rf "$work/$side" && mkdir -p "$work/$side" && cp "$linuxbuild/share/pickwatch"/* "$work/$side/"
    if [ $side = linux ]; then sim=("$linuxbuild/pickwatch-sim"); else sim=("$here/wine-sim.sh"); fi
    (cd "$work/$side" && "${sim[@]}" --voice --keys "x +8 enter +3 enter +7 b +8 esc x" --wav voice.wav \
        --trace voice.trace >/dev/null 2>voice.err) || fail "pickwatch-sim --voice failed on $side: $(cat "$work/$side/voice.err")"
done
[ "$(grep ' voice ' "$work/linux/voice.trace")" = "$(grep ' voice ' "$work/windows/voice.trace")" ] ||
    fail "the announcements start and end at other times on Windows: $(diff <(grep ' voice ' "$work/linux/voice.trace") \
        <(grep ' voice ' "$work/windows/voice.trace") | head -n 4)"
cmp -s "$work/linux/voice.wav" "$work/windows/voice.wav" || fail "pickwatch-sim.exe --voice writes another sound file"
echo "the announcer's tests pass with pickwatch-sim.exe, and its announcements are Linux's, byte for byte"

# ---------------------------------------------------------------- pkwtool

# Runs pkwtool commands in WORKDIR/linux and WORKDIR/windows, each a copy of
# the sample league, with standard input from INPUT: every command must give
# the same exit code and standard output on both, and the folders must end
# the same, byte for byte.
samefiles() {
    local input=$1 side words tool
    shift
    for side in linux windows; do
        rm -rf "$work/$side" && mkdir -p "$work/$side" && cp "$linuxbuild/share/pickwatch"/* "$work/$side/"
        if [ $side = linux ]; then tool=("$linuxbuild/pkwtool"); else tool=(wine "$winbuild/pkwtool.exe"); fi
        : >"$work/$side.out"
        : >"$work/$side.err"
        for words in "$@"; do
            # shellcheck disable=SC2086  # the command's words
            (cd "$work/$side" && "${tool[@]}" $words <"$input" 2>>"../$side.err"; echo "exit $?") >>"$work/$side.out"
        done
        sed -i 's/\r$//' "$work/$side.out"
    done
    cmp -s "$work/linux.out" "$work/windows.out" ||
        fail "pkwtool $*: the output or exit code differs: $(diff "$work/linux.out" "$work/windows.out" | head -n 5)
(stderr on Windows: $(cat "$work/windows.err"))"
    diff -r "$work/linux" "$work/windows" >/dev/null ||
        fail "pkwtool $*: the files differ: $(diff -rq "$work/linux" "$work/windows" | head -n 5)"
}
none=/dev/null
printf 'Harbor Hawks\r\nthe Bay|Gulls\nOne Name Far Too Long For The Board\n' >"$work/teams.txt"
samefiles $none "pictures make made"
cmp -s "$work/windows/made/LIGHTS.PIC" "$linuxbuild/share/pickwatch/LIGHTS.PIC" &&
    cmp -s "$work/windows/made/LEDNUMS.PIC" "$linuxbuild/share/pickwatch/LEDNUMS.PIC" ||
    fail "pkwtool.exe made other pictures than the build's"
samefiles $none "pictures export LIGHTS.PIC lights" "pictures import lights NEW.PIC" \
    "pictures export LEDNUMS.PIC leds" "pictures import leds NEW2.PIC"
samefiles "$here/../../examples/teams.txt" "league names 90 -o NEW.PKW" "league names 90"
samefiles "$work/teams.txt" "league names 90 -o NEW.PKW" "league names 0"
samefiles $none "league order 12 15 trr 2.3=7 -o NEW.PKW" "league order 3 2 linear" "league order 3 2 sideways"
samefiles $none "league check" "league check nowhere" "pictures export NAMES.PKW x"
samefiles $none "league voice spoken" "league voice slow --rate 70 --voice rms" "league voice spoken"
echo "pkwtool.exe writes the same pictures, PNGs, league files and announcements as pkwtool"

# ---------------------------------------------------------------- pickwatch.exe

# A trace that is no file on a disk is refused before anything starts.
refusedtrace() {
    (cd "$work/league" && env -u DISPLAY PICKWATCH_MESSAGEBOX=0 PICKWATCH_TRACE="$1" wine "$winbuild/pickwatch.exe" \
        >"$work/out.txt" 2>"$work/err.txt")
    local code=$?
    [ $code -eq 2 ] || fail "PICKWATCH_TRACE=$1: exit code $code, expected 2"
    grep -q "cannot write the trace file .*it is not a regular file" "$work/err.txt" ||
        fail "PICKWATCH_TRACE=$1: stderr: $(cat "$work/err.txt")"
    [ -s "$work/out.txt" ] && fail "PICKWATCH_TRACE=$1: the program started"
}
if [ -f "$winbuild/pickwatch.exe" ]; then
    mkdir -p "$work/league/folder" && cp "$linuxbuild/share/pickwatch"/* "$work/league/"
    for value in NUL folder 'folder\'; do refusedtrace "$value"; done
    echo "pickwatch.exe refuses a trace file that is a device or a folder"
    # The Wine session so far had no display: the window test starts its own.
    wineserver -k 2>/dev/null
    wineserver -w
    wineserver -p
    probe=$linuxbuild/live-probe
    [ -x "$probe" ] || probe=none
    "$here/../sdl/xvfb.sh" "$here/window-test.sh" "$winbuild/pickwatch.exe" "$linuxbuild/pickwatch-sim" \
        "$linuxbuild/pickwatch-fixtures" "$probe" "$work/window" || fail "the window test of pickwatch.exe"
else
    echo "pickwatch.exe was not built: its window test is left out"
fi
if [ -s "$PICKWATCH_SIM_NOTES" ]; then
    echo "Wine never started the simulator $(wc -l <"$PICKWATCH_SIM_NOTES") times; each was tried again:"
    cat "$PICKWATCH_SIM_NOTES"
fi
echo "Windows programs: all tests passed under Wine"
