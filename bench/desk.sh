#!/bin/bash
# The operator's desk, measured on the real program full screen on a
# virtual display, side by side in one run:
# - idle, the clock stopped on a pick and nobody at the desk: the process's
#   CPU and wake-ups with the live view alone, and with the desk on as well
#   (the desk must cost nothing while unused);
# - with 64 viewers reading the view's stream, COMMANDS changes of the time
#   (-10 s, +10 s in turn, the clock stopped so that no tick interferes)
#   sent from a paired desk over loopback: from each POST to the room's
#   frame that shows it (the PICKWATCH_TRACE log's present after the key,
#   on the wall clock through the log's start line), and from each POST to
#   its answer holding the new state (what the desk's page shows).
#   bench/desk.sh [BUILD_DIR] [SECONDS]
# Needs xvfb, xdotool and python3. Prints figures; never fails on speed.
set -u
. "$(dirname "$0")/lib.sh" 20 "$@"
pin=271828
commands=${PICKWATCH_BENCH_COMMANDS:-400}
viewport() { sed -n 's|^  http://127\.0\.0\.1:\([0-9]*\)/.*|\1|p' "$work/err.txt" | head -n 1; }

echo "Idle, the clock stopped on the first pick, $seconds s each:"
for desk in 0 1; do
    startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_DESK=$desk PICKWATCH_DESK_PIN=$pin
    typekeys 1 x
    sleep 1
    measure "$([ $desk = 1 ] && echo "the live view and the desk, unused" || echo "the live view alone")" "$seconds"
    endprogram
done

startprogram SDL_AUDIODRIVER=dummy PICKWATCH_LIVE=127.0.0.1:0 PICKWATCH_DESK=1 PICKWATCH_DESK_PIN=$pin
typekeys 1 x
port=$(viewport)
"$build/live-probe" watch "$port" 64 "$((commands / 20 + 8))" "$work/arrivals.txt" >"$work/watch.txt" &
watcher=$!
sleep 1
python3 - "$port" "$pin" "$commands" >"$work/commands.txt" <<'PY'
import http.client, sys, time
port, pin, count = int(sys.argv[1]), sys.argv[2], int(sys.argv[3])
form = {"Content-Type": "application/x-www-form-urlencoded", "Host": "127.0.0.1"}
link = http.client.HTTPConnection("127.0.0.1", port)
link.request("POST", "/desk/session", "pin=" + pin, form)
answer = link.getresponse()
answer.read()
cookie = answer.getheader("Set-Cookie").split(";")[0]
for i in range(count):
    sent = time.time_ns()
    link.request("POST", "/desk/command", "do=time&seconds=" + ("-10" if i % 2 == 0 else "10"), dict(form, Cookie=cookie))
    body = answer = link.getresponse()
    body = answer.read()
    print(sent, time.time_ns(), answer.status, int(b'"took":true' in body))
    time.sleep(0.05)
PY
wait "$watcher"
endprogram
[ -n "${PICKWATCH_BENCH_KEEP:-}" ] && cp "$work/trace.log" "$work/commands.txt" "$PICKWATCH_BENCH_KEEP/"
echo "$commands changes of the time from the desk, 64 viewers watching ($(awk '{ print $1 }' "$work/watch.txt") connected):"
awk '
    function sort(a, n,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
    function row(name, a, n) { sort(a, n); printf "  %-38s median %6.2f ms   p99 %6.2f ms   worst %6.2f ms   (%d)\n", name, a[int(n / 2)], a[int(n * 0.99)], a[n - 1], n }
    FNR == NR { sent[nc] = $1 / 1e9; answered[nc] = ($2 - $1) / 1e6; took += $4; nc++; next }
    $2 == "start" { wall = $3 / 1e9 - $1 }
    $2 == "key" && $3 == 240 { waiting = 1 }
    $2 == "present" && waiting { frames[nf] = (wall + $1 - sent[nf]) * 1000; nf++; waiting = 0 }
    END {
        row("POST to the room'"'"'s frame", frames, nf)
        row("POST to the desk'"'"'s answer (new state)", answered, nc)
        printf "  commands taken: %d of %d\n", took, nc
    }' "$work/commands.txt" "$work/trace.log"
