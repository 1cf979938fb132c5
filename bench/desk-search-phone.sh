#!/bin/bash
# The desk page's player search as on a phone: the same code and the same
# 5,000 players and keystrokes as bench/desk-search.sh, run inside headless
# Chromium with its CPU slowed four times (DevTools'
# Emulation.setCPUThrottlingRate, as a mid-range phone). The page is served
# cross-origin isolated so performance.now() reads to 5 us (the finest a page
# gets; node's figures have ns). Prints median, p99 and worst per keystroke
# beside the goal (50 ms on a phone). Never fails on speed.
#   bench/desk-search-phone.sh [ROUNDS]   (ROUNDS: 200)
# Needs chromium and python3.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-200}
work=$(mktemp -d)
server=
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; browserstop 2>/dev/null; rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work"; }' EXIT
fail() { echo "desk-search-phone: $*" >&2; exit 1; }
timeout_seconds=240
. "$here/tests/live/cdp.sh"
sed -n '/---- search: begin/,/---- search: end/p' "$here/src/services/live/page/desk.html" >"$work/search.js"
[ -s "$work/search.js" ] || fail "no search code found in desk.html"
sed -n '/^const firsts/,/^if (!found)/p' "$here/bench/desk-search.sh" | sed '$d' |
    sed "s/Number(process.env.ROUNDS)/$rounds/; s/process.hrtime.bigint()/performance.now()/g; s/Number(performance.now() - t0) \/ 1e6/(performance.now() - t0)/; s/Number(performance.now() - t0)/(performance.now() - t0) * 1e6/" |
    grep -v '^console.log' >"$work/timing.js"
{
    echo '<!doctype html><meta charset="utf-8"><script>'
    cat "$work/search.js" "$work/timing.js"
    echo 'window.result = JSON.stringify({n: samples.length, median: at(0.5), p99: at(0.99), worst: samples[samples.length - 1], build, isolated: crossOriginIsolated});'
    echo '</script>'
} >"$work/page.html"
cat >"$work/serve.py" <<'PY'
import http.server, sys, os
os.chdir(sys.argv[1])
class H(http.server.SimpleHTTPRequestHandler):
    def end_headers(self):
        self.send_header("Cross-Origin-Opener-Policy", "same-origin")
        self.send_header("Cross-Origin-Embedder-Policy", "require-corp")
        super().end_headers()
    def log_message(self, *a): pass
s = http.server.HTTPServer(("127.0.0.1", 0), H)
print(s.server_address[1], flush=True)
s.serve_forever()
PY
python3 "$work/serve.py" "$work" >"$work/port" &
server=$!
for _ in $(seq 50); do [ -s "$work/port" ] && break; sleep 0.1; done
port=$(cat "$work/port")
browserstart
cdp Emulation.setCPUThrottlingRate '{"rate":4}' "$session"
cdp Page.navigate "{\"url\":\"http://127.0.0.1:$port/page.html\"}" "$session"
for _ in $(seq 600); do
    cdp Runtime.evaluate '{"expression":"window.result || \"\"","returnByValue":true}' "$session"
    result=$(python3 -c 'import json,sys; print(json.loads(sys.argv[1])["result"]["result"].get("value", ""))' "$reply" 2>/dev/null)
    [ -n "$result" ] && break
    sleep 0.5
done
[ -n "$result" ] || fail "the page gave no figures"
python3 - "$result" <<'PY'
import json, sys
r = json.loads(sys.argv[1])
ms = lambda ns: "%.6f" % (ns / 1e6)
print("desk search in headless Chromium, CPU slowed 4x, 5000 players, %d keystrokes (cross-origin isolated: %s)" % (r["n"], r["isolated"]))
print("  index build (once): %.3f ms" % r["build"])
print("  per keystroke: median %s ms, p99 %s ms, worst %s ms   (goal: 50 ms)" % (ms(r["median"]), ms(r["p99"]), ms(r["worst"])))
PY
