#!/usr/bin/env bash
# Times a whole draft on the simulated PC: 12 teams, 16 rounds, every pick
# started with space and left to time out (90 s, then the 4 s time-out), about
# five hours of virtual time. Prints the real seconds and the ratio of virtual
# to real time; the goal is under 0.3 s. Then the largest league the files
# allow (7 teams, 4681 rounds: 32,767 picks), each pick left to time out as
# well, once: the real time per pick. It only reports, it never fails on speed.
#
#   bench/sim-draft.sh            builds pickwatch-sim in build/ (or BUILD_DIR)
#   SIM=path/to/pickwatch-sim FIXTURES=path/to/pickwatch-fixtures bench/sim-draft.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=${BUILD_DIR:-build}
if [ -z "${SIM:-}" ] || [ -z "${FIXTURES:-}" ]; then
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j "$(nproc)" --target pickwatch-sim pickwatch-fixtures >/dev/null
  SIM=${SIM:-$build/pickwatch-sim}
  FIXTURES=${FIXTURES:-$build/pickwatch-fixtures}
fi
SIM=$(realpath "$SIM")
FIXTURES=$(realpath "$FIXTURES")

teams=12 rounds=16 seconds=90
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$FIXTURES" "$work" "$seconds" "$teams" "$rounds"

# The title ends at 0 s; each pick is started one second after it begins and
# a new pick begins every seconds + 4 s. A key after the last one ends GOODBYE.
picks=$((teams * rounds))
step=$((seconds + 4))
{
  printf 'x +1 space'
  for ((i = 1; i < picks; i++)); do printf ' +%d space' "$step"; done
  printf ' +%d x\n' "$step"
} >"$work/draft.keys"

cd "$work"
now() { date +%s.%N; }
calc() { awk "BEGIN { print $1 }"; }
best=""
for run in 1 2 3; do
  start=$(now)
  code=0
  "$SIM" --keys @draft.keys >out.txt || code=$?
  end=$(now)
  if [ "$code" -ne 0 ]; then echo "run $run: pickwatch-sim exited with $code" >&2; exit 1; fi
  real=$(calc "$end - $start")
  printf 'run %d: %.3f s real\n' "$run" "$real"
  if [ -z "$best" ] || [ "$(calc "($real < $best) ? 1 : 0")" -eq 1 ]; then best=$real; fi
done

# One traced run tells the virtual time the draft took and that it ran whole.
start=$(now)
"$SIM" --keys @draft.keys --trace trace.txt >/dev/null
traced=$(calc "$(now) - $start")
virtual=$(tail -n 1 trace.txt | cut -d' ' -f1)
timeouts=$(grep -c ' sound 300$' trace.txt || true)

printf 'draft: %d teams, %d rounds, %d s a pick, %d picks timed out\n' "$teams" "$rounds" "$seconds" "$timeouts"
printf 'virtual time: %.0f s (%.2f h)\n' "$virtual" "$(calc "$virtual / 3600")"
printf 'real time, best of 3: %.3f s (goal: under 0.3 s)\n' "$best"
printf 'virtual/real: %.0f\n' "$(calc "$virtual / $best")"
printf 'with --trace: %.3f s real, %d trace lines\n' "$traced" "$(wc -l <trace.txt)"

# The largest league: its pictures and per-pick cost, on the same clock.
largest=$work/largest
mkdir "$largest"
"$FIXTURES" "$largest" "$seconds" 7 4681 >/dev/null
bigpicks=$((7 * 4681))
{
  printf 'x +1 space'
  for ((i = 1; i < bigpicks; i++)); do printf ' +%d space' "$step"; done
  printf ' +%d x\n' "$step"
} >"$largest/draft.keys"
cd "$largest"
start=$(now)
"$SIM" --keys @draft.keys >out.txt
bigreal=$(calc "$(now) - $start")
printf 'the largest league: %d picks, %.2f s real, %.3f ms a pick\n' "$bigpicks" "$bigreal" "$(calc "$bigreal * 1000 / $bigpicks")"
