# An X server of the caller's own, for any test that needs a display. The
# server picks a free display number itself and writes it to a pipe once it
# takes clients (Xvfb -displayfd), so tests started side by side never race
# for a number and need no lock between them. Sourced by sh or bash.
#   startxserver FOLDER [SCREEN]   starts it (SCREEN default 1280x1024x24);
#                                  exports DISPLAY, sets xserverpid
#   stopxserver                    ends it and waits for it
# 24-bit colour, so that a window's pixels can be compared with the
# simulator's screenshot. -noreset: the server does not reset when its last
# client leaves, as a desktop's does not (a program started right after
# another ended would otherwise find it away for a moment). No TCP and no
# cookie: only local clients reach it.

startxserver() {
    xserverdir=$1
    mkdir -p "$xserverdir" || return 1
    rm -f "$xserverdir/display.txt"
    Xvfb -displayfd 5 -screen 0 "${2:-1280x1024x24}" -nolisten tcp -noreset \
        5>"$xserverdir/display.txt" 2>"$xserverdir/xvfb.txt" &
    xserverpid=$!
    # Generous: a busy machine may take long to start a server.
    xserverwait=600  # tenths of a second
    until [ -s "$xserverdir/display.txt" ]; do
        if ! kill -0 "$xserverpid" 2>/dev/null || [ "$xserverwait" -le 0 ]; then
            echo "the X server did not start:" >&2
            tail -n 5 "$xserverdir/xvfb.txt" >&2
            stopxserver
            return 1
        fi
        xserverwait=$((xserverwait - 1))
        sleep 0.1
    done
    DISPLAY=:$(head -n 1 "$xserverdir/display.txt")
    export DISPLAY
}

stopxserver() {
    [ -n "${xserverpid:-}" ] || return 0
    kill "$xserverpid" 2>/dev/null
    wait "$xserverpid" 2>/dev/null
    xserverpid=
}
