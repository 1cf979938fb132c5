#!/bin/bash
# Does the journal make the clock wait for the disk? Runs pickwatch full
# screen on a virtual display with the clock running, once with no journal
# (the floor), once with the journal on this machine's own disk, and twice
# on a slow disk: a FUSE file system (bench/slowfs.c) in which every fsync
# takes 200 ms and every write 20 ms, and one in which an fsync takes 1.5 s,
# longer than a second of the clock. For each it prints the delay from each
# second boundary to the frame that shows the new digit (goal: within 5 ms),
# and how far the journal's durable record lags behind the screen.
#   bench/journal-slowdisk.sh [BUILD_DIR] [SECONDS]
# Needs xvfb and xdotool (scripts/setup.sh installs them), FUSE 3 and /dev/fuse
# (apt-get install fuse3 libfuse3-dev). Prints figures; never fails on speed.
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
seconds=${2:-20}
if [ -z "${PICKWATCH_BENCH_INSIDE:-}" ]; then
    export PICKWATCH_BENCH_INSIDE=1
    exec "$here/tests/sdl/xvfb.sh" "$0" "$build" "$seconds"
fi
work=$(mktemp -d)
mounts=()
cleanup() {
    for m in "${mounts[@]}"; do fusermount3 -u "$m" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/league"
"$build/sdl-fixture" "$work/league" 599 4 2 || exit 1
cc -O2 "$here/bench/slowfs.c" $(pkg-config --cflags --libs fuse3) -o "$work/slowfs" || {
    echo "cannot build the slow file system: apt-get install fuse3 libfuse3-dev" >&2
    exit 1
}

# slowdisk NAME FSYNC_MS WRITE_MS: a mount of the slow file system; prints its path.
slowdisk() {
    mkdir -p "$work/$1.back" "$work/$1"
    "$work/slowfs" "$work/$1.back" "$work/$1" "$2" "$3" &
    until mountpoint -q "$work/$1"; do sleep 0.05; done
    mounts+=("$work/$1")
}

# run JOURNAL: one run with PICKWATCH_JOURNAL=JOURNAL; the trace is left in $work/trace.log.
run() {
    rm -f "$work/trace.log"
    (cd "$work/league" && exec env PICKWATCH_JOURNAL="$1" PICKWATCH_TRACE="$work/trace.log" \
        "$build/pickwatch" >/dev/null 2>"$work/err.txt") &
    local pid=$!
    until grep -q " present" "$work/trace.log" 2>/dev/null; do sleep 0.05; done
    local wid
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Pickwatch$' | head -n 1)
    xdotool windowfocus --sync "$wid"
    xdotool key x space
    until grep -q " key 32" "$work/trace.log"; do sleep 0.05; done
    sleep "$seconds"
    xdotool key Escape x
    wait "$pid"
    [ -s "$work/err.txt" ] && sed 's/^/  stderr: /' "$work/err.txt"
}

report() {
    awk -v name="$1" '
        function sort(a, n,   i, j, t) { for (i = 0; i < n; i++) for (j = i + 1; j < n; j++) if (a[j] < a[i]) { t = a[i]; a[i] = a[j]; a[j] = t } }
        $2 == "key" && $3 == 32 { running = 1 }
        running && $2 == "time" { boundary = $3; waiting = 0 }
        running && $2 == "put" && boundary != "" && $4 == 125 { waiting = 1 }
        running && $2 == "present" && waiting { delays[n++] = ($1 - boundary) * 1000; waiting = 0; boundary = "" }
        $2 == "draft" && $3 != "title" { moments++; line = $0; $1 = ""; $2 = ""; shown[$0] = line + 0 }
        $2 == "journal" { line = $0 + 0; $1 = ""; $2 = ""; if ($0 in shown) lags[m++] = (line - shown[$0]) * 1000; records++ }
        END {
            sort(delays, n); sort(lags, m)
            printf "%-34s %7.2f %7.2f %7.2f ms", name, delays[int(n / 2)], delays[int(n * 0.95)], delays[n - 1]
            if (m) printf "   %8.1f %8.1f ms  %4d of %4d", lags[int(m / 2)], lags[m - 1], records, moments
            else printf "   %8s %8s     %4s of %4d", "-", "-", "-", moments
            printf "\n"
        }' "$work/trace.log"
}

echo "pickwatch full screen on Xvfb, clock running for $seconds s in each run"
printf "%-34s %7s %7s %7s      %8s %8s     %s\n" "" "second to its frame:" "" "" "journal lag:" "" "moments"
printf "%-34s %7s %7s %7s      %8s %8s     %s\n" "journal" "median" "95th" "worst" "median" "worst" "durable of shown (title aside)"
run 0
report "off (the floor)"
mkdir -p "$build/journal-bench"
rm -f "$build/journal-bench/draft.journal"
run "$build/journal-bench/draft.journal"
report "on this machine's disk"
rm -rf "$build/journal-bench"
slowdisk slow 200 20
run "$work/slow/draft.journal"
report "slow disk: fsync 200 ms, write 20"
slowdisk slower 1500 100
run "$work/slower/draft.journal"
report "slower: fsync 1500 ms, write 100"
echo "goal: every second on the screen within 5 ms of its boundary, whatever the disk"
