#!/usr/bin/env bash
# Builds what a user downloads, from a clean checkout:
#   OUTDIR/pickwatch_VERSION_amd64.deb          the Debian package (build-deb)
#   OUTDIR/pickwatch-VERSION-windows-x64.zip    the Windows programs (build-windows)
#
#   scripts/package.sh [OUTDIR]                 (default: dist)
#
# Installs what is missing with apt-get (scripts/setup.sh), builds the
# Windows libraries once into a cache (scripts/winlibs.sh) while the Debian
# package builds, then cross-compiles the Windows programs; their pictures
# are drawn by the pkwtool of the Debian build. VERSION is the project's
# version in CMakeLists.txt. PICKWATCH_JOBS sets the parallel jobs.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
out=${1:-dist}
mkdir -p "$out"
out=$(cd "$out" && pwd)
jobs=${PICKWATCH_JOBS:-$(nproc)}
export PICKWATCH_JOBS=$jobs

bash scripts/setup.sh g++-mingw-w64-x86-64-posix dpkg-dev file gzip

# ---------------------------------------------------------------- Windows libraries

# They build beside the Debian package, each with half the jobs.
half=$(( (jobs + 1) / 2 ))
libslog=$(mktemp)
PICKWATCH_JOBS=$half bash scripts/winlibs.sh >"$libslog.dir" 2>"$libslog" &
libspid=$!

# ---------------------------------------------------------------- Debian package

# Built as Debian builds its own packages: its compiler and linker flags
# (all hardening included), no build type of CMake's own, installed under /usr.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake --fresh -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-deb -j "$half" --target pickwatch pickwatch-sim pkwtool default-pictures packaging-files
rm -rf build-deb/cpack
(cd build-deb && cpack -G DEB -B "$root/build-deb/cpack" >/dev/null)
deb=$(ls build-deb/cpack/pickwatch_*_amd64.deb)
cp "$deb" "$out/"
echo "built $out/$(basename "$deb")"

# ---------------------------------------------------------------- Windows zip

if ! wait "$libspid"; then
    cat "$libslog" >&2
    echo "package.sh: the Windows libraries did not build" >&2
    exit 1
fi
libs=$(cat "$libslog.dir")
rm -f "$libslog" "$libslog.dir"
# --fresh: a cache folder of other library versions leaves no stale paths.
cmake --fresh -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" \
    -DPICKWATCH_WINLIBS="$libs" -DPICKWATCH_HOST_PKWTOOL="$root/build-deb/pkwtool" \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPICKWATCH_DIST="$out" >/dev/null
cmake --build build-windows -j "$jobs" --target windows-zip
echo "built $(ls "$out"/pickwatch-*-windows-x64.zip)"
