# Headless Chromium driven through its DevTools pipe (fds 3 and 4, one JSON
# message per NUL), so a test can read the page's DOM while the draft goes
# on and take a screenshot of it. Every read is bounded.

# browserstart: Chromium with a fresh profile and nothing fetched from
# outside; then a page of 800x1000 pixels at the view; sets browser, session.
browserstart() {
    local profile=$work/profile
    rm -rf "$profile" "$work/cdp.in" "$work/cdp.out" && mkdir -p "$profile" || fail "no browser profile"
    mkfifo "$work/cdp.in" "$work/cdp.out" || fail "no pipes for the browser"
    local flags=(--headless --disable-gpu --no-first-run --disable-background-networking
                 --disable-component-update --disable-sync --mute-audio --hide-scrollbars
                 --user-data-dir="$profile" --window-size=800,1000 --remote-debugging-pipe)
    [ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
    chromium "${flags[@]}" about:blank 3<"$work/cdp.in" 4>"$work/cdp.out" 2>>"$work/browser.err" &
    browser=$!
    exec 7>"$work/cdp.in" 8<"$work/cdp.out"
    cdpid=0
    cdp Target.createTarget "{\"url\":\"http://127.0.0.1:$port/\"}"
    local target
    target=$(sed -n 's/.*"targetId":"\([^"]*\)".*/\1/p' <<<"$reply")
    [ -n "$target" ] || fail "the browser opened no page: $reply"
    cdp Target.attachToTarget "{\"targetId\":\"$target\",\"flatten\":true}"
    session=$(sed -n 's/.*"sessionId":"\([^"]*\)".*/\1/p' <<<"$reply")
    [ -n "$session" ] || fail "no session with the page: $reply"
}

browserstop() {
    exec 7>&- 8<&-
    kill "$browser" 2>/dev/null
    wait "$browser" 2>/dev/null
}

# cdp METHOD PARAMS [SESSION]: sends a command and waits for its answer in
# $reply; events that come between are passed over.
cdp() {
    cdpid=$((cdpid + 1))
    local message=${3:+,\"sessionId\":\"$3\"}
    printf '{"id":%d,"method":"%s","params":%s%s}\0' "$cdpid" "$1" "$2" "$message" >&7 ||
        fail "the browser's pipe closed"
    local deadline=$(($(date +%s) + timeout_seconds))
    while [ "$(date +%s)" -lt "$deadline" ]; do
        IFS= read -r -d '' -t 5 -u 8 reply || continue
        case "$reply" in *"\"id\":$cdpid,"*) return 0 ;; esac
    done
    fail "the browser did not answer $1"
}

# The page's lines as the test reads them: pick | clock | on deck | in the
# hole | the last picks' numbers | whether "connection lost" shows.
pageread() {
    local script="['pick','clockstate','ondeck','inhole'].map(i => document.getElementById(i).textContent)"
    script+=".concat([[...document.querySelectorAll('#lastpicks li')].map(l => l.value).join(','),"
    script+=" document.getElementById('lost').hidden ? 'connected' : 'lost']).join('|')"
    cdp Runtime.evaluate "{\"expression\":\"$script\",\"returnByValue\":true}" "$session"
    page=$(sed -n 's/.*"value":"\([^"]*\)".*/\1/p' <<<"$reply")
}

pageshows() {
    pageread
    lastnote="the page shows: $page"
    [ "$page" = "$1" ]
}

pagescreenshot() {
    cdp Page.captureScreenshot '{"format":"png"}' "$session"
    sed -n 's/.*"data":"\([^"]*\)".*/\1/p' <<<"$reply" | base64 -d >"$1" || fail "no screenshot"
}

# pagecanvas FILE: the page's 640x350 drawing as a PNG, its canvas's own
# pixels before any scaling for the screen.
pagecanvas() {
    cdp Runtime.evaluate '{"expression":"document.getElementById(\"board\").toDataURL(\"image/png\")","returnByValue":true}' "$session"
    sed -n 's/.*"value":"data:image\/png;base64,\([^"]*\)".*/\1/p' <<<"$reply" | base64 -d >"$1" 2>/dev/null
}
