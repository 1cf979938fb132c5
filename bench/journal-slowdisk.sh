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
. "$(dirname "$0")/lib.sh" 20 "$@"
mounts=()
benchcleanup() {
    for m in "${mounts[@]}"; do fusermount3 -u "$m" 2>/dev/null; done
}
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
    startclock PICKWATCH_JOURNAL="$1"
    sleep "$seconds"
    endprogram
    [ -s "$work/err.txt" ] && sed 's/^/  stderr: /' "$work/err.txt"
}

report() {
    awk -v name="$1" "$secondrules"'
        $2 == "draft" && $3 != "title" { moments++; line = $0; $1 = ""; $2 = ""; shown[$0] = line + 0 }
        $2 == "journal" { line = $0 + 0; $1 = ""; $2 = ""; if ($0 in shown) lags[m++] = (line - shown[$0]) * 1000; records++ }
        END {
            sort(seconds, ns); sort(lags, m)
            printf "%-34s %7.2f %7.2f %7.2f ms", name, seconds[int(ns / 2)], seconds[int(ns * 0.95)], seconds[ns - 1]
            if (m) printf "   %8.1f %8.1f ms  %4d of %4d", lags[int(m / 2)], lags[m - 1], records, moments
            else printf "   %8s %8s     %4s of %4d", "-", "-", "-", moments
            printf "\n"
        }' "$work/trace.log"
}

echo "pickwatch full screen on Xvfb (1920x1080), clock running for $seconds s in each run"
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
