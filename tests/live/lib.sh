# Shared by the live view's tests: the real program with the view on
# 127.0.0.1 at a free port, and its answers read with live-probe.
. "$(dirname "${BASH_SOURCE[0]}")/../sdl/lib.sh"

# The port the program printed at start-up.
viewport() {
    port=$(sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1)
    [ -n "$port" ]
}

# Starts the program with the view on; sets pid, wid and port.
startview() {
    startprogram PICKWATCH_LIVE=127.0.0.1:0 SDL_AUDIODRIVER=dummy "$@"
    waitfor "the view's address on stderr" viewport
}

# fetch PATH FILE: the answer's status in $status, its body in FILE.
fetch() {
    status=$("$probe" get "$port" "$1" "$2") || status=0
}

# hasstate TEXT...: /state.json holds every text.
hasstate() {
    fetch /state.json "$work/state.json"
    [ "$status" = 200 ] || return 1
    lastnote="state: $(cat "$work/state.json")"
    for text in "$@"; do grep -qF -- "$text" "$work/state.json" || return 1; done
}

expectstate() {
    local what=$1
    shift
    waitfor "the state at $what" hasstate "$@"
    lastnote=
    echo "state at $what: ok"
}
