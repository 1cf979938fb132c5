#!/usr/bin/env bash
# The one command that checks everything: installs what is missing, builds,
# and runs every test, then the sanitizer builds (ASan and UBSan for all, TSan
# for the threads of the live view and the exit), the short fuzz runs and the
# soak seeds; beside them it builds the Debian package and the Windows zip
# and tests them (scripts/package-test.sh, the Windows programs under Wine).
# Last it checks that the tests left nothing in the temporary folder or in
# the source tree.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

# Every test runs with a temporary folder of this run's own, which must be
# empty at the end.
TMPDIR=$(mktemp -d "${TMPDIR:-/tmp}/pickwatch-ci.XXXXXX")
export TMPDIR
# What git sees beside its own files, the build folders' contents aside (with
# every untracked file named, git names each ignored file too, quoted when
# its name has a space).
tree() { git status --porcelain --ignored --untracked-files=all | grep -vE '^!! "?build[^/]*/' || true; }
treebefore=$(tree)

# The packages need nothing the other stages make: they are built and
# tested beside them, at a lower priority, filling the cores the tests leave
# idle while they wait on windows, sound and the fuzzers' clocks. Their own
# process group, so that a failure here ends them too.
mkdir -p build-package
setsid nice -n 10 bash scripts/package-test.sh >build-package/package-test.log 2>&1 &
packages=$!
trap 'kill -- -"$packages" 2>/dev/null || true; rm -rf "$TMPDIR"' EXIT

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for extra in sanitize.sh tsan.sh fuzz.sh; do
  if [ -f "scripts/$extra" ]; then bash "scripts/$extra"; fi
done

status=0
wait "$packages" || status=$?
trap 'rm -rf "$TMPDIR"' EXIT
cat build-package/package-test.log
[ "$status" -eq 0 ] || { echo "scripts/package-test.sh failed (exit code $status)" >&2; exit 1; }

left=$(ls -A "$TMPDIR")
[ -z "$left" ] || { echo "FAIL: the tests left in the temporary folder $TMPDIR:" $left >&2; exit 1; }
[ "$(tree)" = "$treebefore" ] ||
    { echo "FAIL: the tests left in the source tree:" >&2; diff <(echo "$treebefore") <(tree) >&2; exit 1; }
echo "All tests passed."
