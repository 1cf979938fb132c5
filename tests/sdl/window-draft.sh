# The window tests' draft, the same for the Linux and the Windows program: a
# small league; a key script through the simulator, and the same keys typed
# into the window; the window's picture against the simulator's screenshot;
# then Esc, the farewell board, and the farewell text and exit code against
# the simulator's. Sourced after lib.sh; needs $work, $sim, $fixture and
# $pickwatch, and a function clientpicture FILE that writes the window's
# 640x350 picture from the window's pixels in $work/window.png.

# The title, four picks on (into round 2), one back over the round's start,
# start and stop, reset, and an extended key that does nothing.
draftsimkeys="x enter enter enter enter b space space r up"
draftxkeys=(x Return Return Return Return b space space r Up)

# The league and the simulator's screenshot after the keys.
preparedraft() {
    rm -rf "$work" && mkdir -p "$work/league" || fail "cannot make $work"
    "$fixture" "$work/league" 45 3 2 || fail "no fixture"
    (cd "$work/league" && "$sim" --keys "$draftsimkeys" --idle 0 --screenshot "$work/sim.png" >/dev/null 2>&1)
    [ $? -eq 3 ] || fail "the simulator did not stop after the script"
}

# The last key's drawing reaches the X server soon after; compare until the
# pictures agree or the time is up.
samepicture() {
    xwd -id "$wid" -silent >"$work/window.xwd" 2>/dev/null || return 1
    convert "$work/window.xwd" "$work/window.png" 2>/dev/null || return 1
    clientpicture "$work/client.png" || return 1
    differing=$(compare -metric AE "$work/client.png" "$work/sim.png" null: 2>&1)
    lastnote="${windownote:-}pixels that differ at the last comparison: $differing"
    [ "$differing" = "0" ]
}

# Starts the program in a window at scale 1, types the keys and waits for the
# simulator's picture.
playdraft() {
    startprogram PICKWATCH_WINDOWED=1 PICKWATCH_ASPECT=0 PICKWATCH_SCALE=1
    typekeys 11 "${draftxkeys[@]}"
    waitfor "the window to show the simulator's picture" samepicture
    lastnote=
}

# Esc shows the farewell board; any key ends the program. Its output (FILE,
# with the console's line ends as LF) must be the simulator's.
enddraft() {
    local presents
    presents=$(tracecount present)
    typekeys 1 Escape
    waitfor "the farewell board" hastrace present $((presents + 1))
    xdotool key x
    expectexit 0
    (cd "$work/league" && "$sim" --keys "$draftsimkeys esc x" >"$work/simout.txt" 2>/dev/null) ||
        fail "the simulator's run failed"
    sed 's/\r$//' "$work/out.txt" >"$work/out-lf.txt"
    cmp "$work/out-lf.txt" "$work/simout.txt" || fail "the program's output differs from the simulator's"
    grep -q "Thank you for using Pickwatch." "$work/out.txt" || fail "no farewell text"
    grep -q " mode text" "$work/trace.log" || fail "the window was not closed before the farewell"
}
