#!/bin/bash
# The view behind nginx as docs/live-view-proxy.md sets it up: nginx on
# 127.0.0.1 at a port of its own, with its own config and prefix in the
# test's folder (no root needed), runs the document's server block in front
# of the real program. Through it the page, the state and the stream are
# served for the proxy's host name, the stream's changes come as they happen
# (not held in nginx's buffer), and another host name gets 421.
#   proxy-test.sh PICKWATCH SDL-FIXTURE LIVE-PROBE DOCUMENT WORKDIR
set -u
pickwatch=$1 fixture=$2 probe=$3 document=$4 work=$5
export XDG_STATE_HOME="$work/state"  # the program's journal stays in the test's own folder
. "$(dirname "$0")/lib.sh"
PATH=$PATH:/usr/sbin  # where Debian puts nginx, outside a user's PATH
need xdotool nginx curl
rm -rf "$work" && mkdir -p "$work/league" "$work/nginx/logs" || fail "cannot make $work"
"$fixture" "$work/league" 90 3 2 || fail "no fixture"

startview PICKWATCH_WINDOWED=1 PICKWATCH_LIVE_PROXY=127.0.0.1,draft.example.org
expectstate "the title" '"phase":"title"'

# The document's block, at the view's port and an nginx port of the test's.
block=$(awk '/^```nginx$/ { on = 1; next } /^```$/ { on = 0 } on' "$document")
[ -n "$block" ] || fail "no nginx block in $document"
startnginx() {
    proxyport=$((20000 + RANDOM % 30000))
    {
        echo "daemon off; master_process off; pid $work/nginx/nginx.pid; error_log $work/nginx/logs/error.log;"
        echo "events { worker_connections 512; }"
        echo "http { access_log off;"
        for kind in client_body proxy fastcgi uwsgi scgi; do echo "${kind}_temp_path $work/nginx/$kind;"; done
        echo "$block" | sed -e "s|127\.0\.0\.1:8080|127.0.0.1:$port|" -e "s|listen 80;|listen 127.0.0.1:$proxyport;|"
        echo "}"
    } >"$work/nginx/nginx.conf"
    nginx -p "$work/nginx" -e "$work/nginx/logs/error.log" -c "$work/nginx/nginx.conf" &
    nginxpid=$!
    for _ in $(seq 50); do
        curl -s -o /dev/null "http://127.0.0.1:$proxyport/" && return 0
        kill -0 "$nginxpid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}
tries=0
until startnginx; do
    kill "$nginxpid" 2>/dev/null
    tries=$((tries + 1))
    [ "$tries" -lt 5 ] || { cat "$work/nginx/logs/error.log" >&2; fail "nginx did not start"; }
done
trap 'kill "$nginxpid" 2>/dev/null' EXIT

# through PATH HOST [CURL-OPTION...]: the status of PATH through nginx, asked
# for HOST; the body in $work/body.
through() {
    local path=$1 host=$2
    shift 2
    curl -s -o "$work/body" -w '%{http_code}' -H "Host: $host" "$@" "http://127.0.0.1:$proxyport$path"
}
[ "$(through / draft.example.org)" = 200 ] && grep -q '<html' "$work/body" || fail "the page through nginx"
[ "$(through /state.json DRAFT.example.org)" = 200 ] && grep -qF '"phase":"title"' "$work/body" ||
    fail "the state through nginx"
[ "$(through /screen.png draft.example.org)" = 200 ] || fail "the picture through nginx"
[ "$(through /state.json evil.example)" = 421 ] || fail "another host name through nginx is not refused"
grep -qF "PICKWATCH_LIVE_PROXY" "$work/body" || fail "the 421 does not say why"
echo "page, state and picture through nginx: ok; another name: 421"

# The stream through nginx: a change made while it is open arrives at once.
curl -s -N --max-time 20 -H "Host: draft.example.org" "http://127.0.0.1:$proxyport/events" >"$work/events.txt" &
streampid=$!
waitfor "the stream's first state through nginx" grep -q '^event: state' "$work/events.txt"
typekeys 2 x space
waitfor "the running clock through nginx" grep -qF '"running":true' "$work/events.txt"
kill "$streampid" 2>/dev/null
echo "the stream through nginx: ok"

typekeys 1 Escape
expectstate "Esc" '"phase":"over"'
xdotool key x
expectexit 0
echo "the view behind nginx served as the document says"
