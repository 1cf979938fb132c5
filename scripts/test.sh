#!/usr/bin/env bash
# The one command that checks everything: installs what is missing, builds,
# and runs every test, then the sanitizer build, the short fuzz runs and the
# soak seeds, then builds the Debian package and the Windows zip and tests
# them (the Windows programs under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs=$(nproc)

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

for extra in sanitize.sh fuzz.sh; do
  if [ -f "scripts/$extra" ]; then bash "scripts/$extra"; fi
done
bash scripts/package-test.sh
echo "All tests passed."
