#!/usr/bin/env bash
# Installs what is missing, builds the three programs (pickwatch, and
# pickwatch-sim and pkwtool that the README's next steps use), lays our
# pictures and the sample league (twelve teams, a snake order of 15 rounds,
# 90 seconds a pick) in build/share/pickwatch, and runs the draft clock
# there, full screen. Set PICKWATCH_WINDOWED=1 for a window instead.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target pickwatch pickwatch-sim pkwtool default-pictures

draft=build/share/pickwatch
build/pkwtool league check "$draft" >/dev/null
cd "$draft"
exec ../../pickwatch
