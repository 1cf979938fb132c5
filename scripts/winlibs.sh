#!/usr/bin/env bash
# Builds the libraries that the Windows programs link, SDL2, libpng, zlib,
# libmicrohttpd, libqrencode, Flite (the announcer's voice), FreeType and
# SDL2_ttf (the side bars' letters), as static
# MinGW-w64 libraries from Debian's own source packages, into a cache folder
# outside the repository, and prints that folder. A second run finds them
# there and takes no time.
#
#   scripts/winlibs.sh          prints e.g. ~/.cache/pickwatch/winlibs-sdl2-2.26.5-...
#
# The sources come through a private apt configuration (deb-src for Debian's
# main archive only, its own lists and cache), so the system's apt set-up is
# never changed. PICKWATCH_JOBS sets the parallel jobs (default: all cores).
set -euo pipefail

sdl2=2.26.5 png=1.6.39 zlib=1.2.13 mhd=0.9.75 qrencode=4.1.1 flite=2.2 freetype=2.12.1 ttf=2.20.1
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/pickwatch
prefix=$cache/winlibs-sdl2-$sdl2-png-$png-zlib-$zlib-mhd-$mhd-qrencode-$qrencode-flite-$flite-freetype-$freetype-ttf-$ttf
toolchain=$root/cmake/mingw-w64.cmake
jobs=${PICKWATCH_JOBS:-$(nproc)}

if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

note() { echo "winlibs: $*" >&2; }
work=$prefix.work
rm -rf "$work" "$prefix"
mkdir -p "$work/apt/sources" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"

# ---------------------------------------------------------------- sources

cat >"$work/apt/sources/debian-src.sources" <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
apt=(apt-get -q
     -o Dir::Etc::SourceList=/dev/null
     -o "Dir::Etc::SourceParts=$work/apt/sources"
     -o "Dir::State::Lists=$work/apt/lists"
     -o "Dir::Cache=$work/apt/cache"
     -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache=)
# As root apt downloads as the user _apt, who may not enter the cache folder.
[ "$(id -u)" -ne 0 ] || apt+=(-o APT::Sandbox::User=root)

note "fetching the sources of libsdl2, libpng1.6, zlib, libmicrohttpd, freetype, libsdl2-ttf and qrencode"
"${apt[@]}" update >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; exit 1; }
(cd "$work/src" && "${apt[@]}" source libsdl2 libpng1.6 zlib libmicrohttpd freetype libsdl2-ttf) >>"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; exit 1; }
# qrencode's upstream tarball alone: its Debian packaging adds nothing to the library.
(cd "$work/src" && "${apt[@]}" source --tar-only qrencode && tar xf qrencode_*.orig.tar.*) >>"$work/apt.log" 2>&1 \
    || { cat "$work/apt.log" >&2; exit 1; }
# Flite is built from the upstream tarball of its source package (Debian's
# own patches are for its shared Linux libraries), checked against the
# package's .dsc; a mirror that lacks the Debian part still serves it.
note "fetching the source of flite"
(cd "$work/src" && "${apt[@]}" source --download-only flite) >>"$work/apt.log" 2>&1 || true
flitetar=$work/src/flite_$flite.orig.tar.gz
[ -f "$flitetar" ] && [ -f "$work/src/flite_$flite"-*.dsc ] || { cat "$work/apt.log" >&2; note "no flite $flite source"; exit 1; }
grep -q " $(md5sum <"$flitetar" | cut -d' ' -f1) [0-9]* flite_$flite.orig.tar.gz" "$work/src/flite_$flite"-*.dsc \
    || { note "flite_$flite.orig.tar.gz does not match its .dsc"; exit 1; }
tar -xzf "$flitetar" -C "$work/src"

# The unpacked folder of a source package, checked to be the version we build.
unpacked() {
    local dir
    dir=$(find "$work/src" -maxdepth 1 -type d -name "$1-$2*" | head -n 1)
    [ -n "$dir" ] || { note "Debian's $1 source is not version $2: $(ls "$work/src" | tr '\n' ' ')"; exit 1; }
    echo "$dir"
}
sdl2src=$(unpacked libsdl2 "$sdl2")
pngsrc=$(unpacked libpng1.6 "$png")
zlibsrc=$(unpacked zlib "$zlib")
mhdsrc=$(unpacked libmicrohttpd "$mhd")
qrsrc=$(unpacked qrencode "$qrencode")
flitesrc=$(unpacked flite "$flite")
freetypesrc=$(unpacked freetype "$freetype")
ttfsrc=$(unpacked libsdl2-ttf "$ttf")

# ---------------------------------------------------------------- builds

cmakelib() {  # cmakelib SOURCE BUILD JOBS OPTION...
    local src=$1 build=$2 jobs=$3
    shift 3
    cmake -S "$src" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPICKWATCH_WINLIBS="$prefix" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" "$@"
    cmake --build "$build" -j "$jobs"
    cmake --install "$build"
}

buildzlibpng() {
    # zlib's own CMake build needs a file that Debian's repack leaves out.
    (cd "$zlibsrc" && CHOST=x86_64-w64-mingw32 CC=x86_64-w64-mingw32-gcc-posix \
        AR=x86_64-w64-mingw32-gcc-ar-posix RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix \
        CFLAGS=-O2 ./configure --static --prefix="$prefix" && make -j "$1" libz.a && make install)
    cmakelib "$pngsrc" "$work/build-png" "$1" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF \
        -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"
}

# The live view's server, plain HTTP only (a league's own network).
buildmhd() {
    (cd "$mhdsrc" && CC=x86_64-w64-mingw32-gcc-posix AR=x86_64-w64-mingw32-gcc-ar-posix \
        RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix ./configure --host=x86_64-w64-mingw32 --prefix="$prefix" \
        --disable-shared --enable-static --disable-https --disable-doc --disable-examples --disable-curl \
        --disable-nls && make -j "$1" -C src/microhttpd && make -C src/microhttpd install \
        && make -C src/include install && make install-pkgconfigDATA)
    # A static libmicrohttpd needs the sockets library after it on the link line.
    sed -i 's/^Libs: \(.*\)-lmicrohttpd$/Libs: \1-lmicrohttpd -lws2_32/' "$prefix/lib/pkgconfig/libmicrohttpd.pc"
    grep -q -- '-lmicrohttpd -lws2_32' "$prefix/lib/pkgconfig/libmicrohttpd.pc"
}

# The QR code of the live view's address: the library alone, no tools.
buildqrencode() {
    cmakelib "$qrsrc" "$work/build-qrencode" "$1" -DBUILD_SHARED_LIBS=OFF -DWITH_TOOLS=NO -DWITH_TESTS=NO
    [ -f "$prefix/lib/pkgconfig/libqrencode.pc" ]
}

# The announcer's speech engine: its library, the US English language and
# lexicon, and the two voices the program offers (slt, rms), no audio of its
# own (the program plays the samples), and none of its programs or papers.
# Flite's configure names the MinGW tools of old; the make line gives today's.
# Its Windows header defines two __inline functions that no file defines for
# the linker (MSVC's rule): made static, each file has its own. Its voices'
# noise is drawn from pickwatch_flite_rand, glibc's generator, which the
# program gives (src/services/voice/noise_windows.cpp): they sound as on Linux.
buildflite() {
    printf 'LEXES += cmulex\nLANGS += usenglish\nVOXES += cmu_us_slt cmu_us_rms\n' >"$flitesrc/config/pickwatch.lv"
    sed -i 's/^__inline int c99_/static __inline int c99_/' "$flitesrc/include/cst_file.h"
    sed -i 's/^BUILD_DIRS = include src lang doc$/BUILD_DIRS = include src lang/; s/^HOST_ONLY_DIRS = tools main$/HOST_ONLY_DIRS =/' \
        "$flitesrc/Makefile"
    (cd "$flitesrc" && ./configure --host=x86_64-w64-mingw32 --disable-shared --with-audio=none \
        --with-langvox=pickwatch && make -j "$1" CC=x86_64-w64-mingw32-gcc-posix \
        AR=x86_64-w64-mingw32-gcc-ar-posix RANLIB=x86_64-w64-mingw32-gcc-ranlib-posix NM=x86_64-w64-mingw32-nm \
        "CFLAGS=-O2 -DCST_NO_SOCKETS -DUNDER_WINDOWS -DWIN32 -Drand=pickwatch_flite_rand")
    mkdir -p "$prefix/include/flite" "$prefix/lib"
    cp "$flitesrc"/include/*.h "$prefix/include/flite/"
    cp "$flitesrc"/build/x86_64-mingw32/lib/libflite*.a "$prefix/lib/"
}

buildsdl2() {
    cmakelib "$sdl2src" "$work/build-sdl2" "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}

# The side bars' letters: FreeType with none of its optional libraries (the
# font is a plain TrueType file), then SDL2_ttf on it and on SDL2, without
# HarfBuzz (the bars set left-to-right Latin text). Without zlib FreeType
# would still read gzip fonts with a copy of zlib of its own, whose names
# clash with the real one's in the program: its gzip reader is left out.
buildfreetype() {
    sed -i 's|^#define FT_CONFIG_OPTION_USE_ZLIB$|/* #undef FT_CONFIG_OPTION_USE_ZLIB */|' \
        "$freetypesrc/include/freetype/config/ftoption.h"
    grep -q '^/\* #undef FT_CONFIG_OPTION_USE_ZLIB \*/$' "$freetypesrc/include/freetype/config/ftoption.h"
    cmakelib "$freetypesrc" "$work/build-freetype" "$1" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

buildttf() {
    cmakelib "$ttfsrc" "$work/build-ttf" "$1" -DBUILD_SHARED_LIBS=OFF -DSDL2TTF_VENDORED=OFF \
        -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF -DCMAKE_PREFIX_PATH="$prefix"
}

note "building zlib $zlib and libpng $png, libmicrohttpd $mhd and qrencode $qrencode, flite $flite, FreeType $freetype, SDL2 $sdl2 and SDL2_ttf $ttf side by side ($jobs jobs; log: $work/*.log)"
smalljobs=$(( jobs > 5 ? 2 : 1 ))
sdljobs=$(( jobs > 3 * smalljobs ? jobs - 3 * smalljobs : 1 ))
buildzlibpng "$smalljobs" >"$work/zlibpng.log" 2>&1 &
zlibpngpid=$!
(buildmhd "$smalljobs" && buildqrencode "$smalljobs") >"$work/mhd.log" 2>&1 &
mhdpid=$!
buildflite "$smalljobs" >"$work/flite.log" 2>&1 &
flitepid=$!
(buildfreetype "$sdljobs" && buildsdl2 "$sdljobs" && buildttf "$sdljobs") >"$work/sdl2.log" 2>&1 &
sdl2pid=$!
status=0
wait "$zlibpngpid" || { note "zlib or libpng failed:"; tail -n 30 "$work/zlibpng.log" >&2; status=1; }
wait "$mhdpid" || { note "libmicrohttpd or libqrencode failed:"; tail -n 30 "$work/mhd.log" >&2; status=1; }
wait "$flitepid" || { note "flite failed:"; tail -n 30 "$work/flite.log" >&2; status=1; }
wait "$sdl2pid" || { note "FreeType, SDL2 or SDL2_ttf failed:"; tail -n 30 "$work/sdl2.log" >&2; status=1; }
[ $status -eq 0 ] || exit 1

for lib in lib/libz.a lib/libpng16.a lib/libSDL2.a lib/libmicrohttpd.a include/microhttpd.h lib/libqrencode.a include/qrencode.h \
    lib/libflite.a lib/libflite_cmu_us_slt.a lib/libflite_cmu_us_rms.a lib/libflite_usenglish.a lib/libflite_cmulex.a \
    include/flite/flite.h lib/libfreetype.a lib/libSDL2_ttf.a include/SDL2/SDL_ttf.h; do
    [ -f "$prefix/$lib" ] || { note "$lib was not built"; exit 1; }
done
rm -rf "$work"
touch "$prefix/.complete"
note "done"
echo "$prefix"
