#!/usr/bin/env bash
# Builds what a user downloads (scripts/package.sh, into build-package/dist)
# and tests it as a user gets it:
#  - the Windows zip holds the three programs, our pictures, the sample
#    league and README.txt, and its programs pass the Wine tests
#    (tests/windows/wine-test.sh);
#  - the Debian package: lintian finds no error; it depends on SDL2,
#    libpng, Flite and libmicrohttpd; it holds the user's guide (README.md, the reference and the
#    pictures they show) in /usr/share/doc/pickwatch, every link of the
#    guide to a file of its own leading to one there; installed with
#    apt-get, its pickwatch-sim runs the installed sample league in a
#    temporary folder and pkwtool --help answers; purged, nothing of it is
#    left.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/setup.sh wine wine64 lintian xvfb xauth xdotool x11-apps imagemagick
out=$root/build-package/dist
work=$root/build-package/test
rm -rf "$out" "$work" && mkdir -p "$work"
bash scripts/package.sh "$out"
jobs=${PICKWATCH_JOBS:-$(nproc)}
fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(ls "$out"/pickwatch_*_amd64.deb)
version=$(dpkg-deb -f "$deb" Version)

# ---------------------------------------------------------------- the Windows zip

zip=$out/pickwatch-$version-windows-x64.zip
[ -f "$zip" ] || fail "no $zip beside the $version package"
mkdir -p "$work/zip"
(cd "$work/zip" && cmake -E tar xf "$zip")
folder=$work/zip/pickwatch-$version-windows-x64
expected="LEDNUMS.PIC LIGHTS.PIC NAMES.PKW README.txt ROUNDS.PKW fonts pickwatch-sim.exe pickwatch.exe pkwtool.exe teams.txt"
found=$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ')
[ "$found" = "$expected " ] || fail "the zip holds: $found; expected: $expected"
fonts=$(cd "$folder/fonts" && LC_ALL=C ls | tr '\n' ' ')
[ "$fonts" = "DejaVu-LICENCE.txt DejaVuSans-Bold.ttf " ] || fail "the zip's fonts folder holds: $fonts"
grep -q $'\r$' "$folder/README.txt" || fail "README.txt has no CR LF line ends"
echo "the zip holds: $found"

# The Linux twins of the Windows programs, from the package's build.
cmake --build build-deb -j "$jobs" --target core_program_tests voice_program_tests pickwatch-soak pickwatch-sim pkwtool \
    pickwatch-fixtures live-probe >/dev/null
PICKWATCH_WINEPREFIX=$root/build-windows/wineprefix \
    bash tests/windows/wine-test.sh "$folder" build-deb "$work/wine"

# ---------------------------------------------------------------- the Debian package

# Lintian leaves its caches (mldbm-elf-*) in the temporary folder: one of its own.
mkdir -p "$work/lintian"
TMPDIR=$work/lintian lintian --fail-on error "$deb" 2>&1 | grep -v 'running with root privileges' || true
TMPDIR=$work/lintian lintian --fail-on error "$deb" >/dev/null 2>&1 || fail "lintian finds errors in $deb"
echo "lintian: no error"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libsdl2-2.0-0 libsdl2-ttf-2.0-0 fonts-dejavu-core libpng16-16 libflite1 libmicrohttpd12 libc6; do
    [[ "$depends," == *"$needed "* || "$depends," == *"$needed,"* ]] ||
        fail "the package does not depend on $needed: $depends"
done
echo "depends: $depends"

# The user's guide, laid out as in the source so that its links hold.
dpkg-deb -c "$deb" | awk '{ print $NF }' | sed 's|^\./|/|' >"$work/contents.txt"
doc=/usr/share/doc/pickwatch
for file in README.md docs/*.md; do
    grep -qx "$doc/$file" "$work/contents.txt" || fail "the package has no $doc/$file"
done
for guide in README.md docs/*.md; do
    folder=$(dirname "$doc/$guide")
    for link in $(grep -o '](\([^)#:]*\)[)#]' "$guide" | sed 's/^](//; s/[)#]$//' | sort -u); do
        [ -n "$link" ] || continue
        target=$(realpath -m "$folder/$link")
        grep -qx "$target" "$work/contents.txt" || fail "$guide links to $link, which the package lacks ($target)"
    done
done
echo "the user's guide is in $doc, with every file it links to"

as_root=()
[ "$(id -u)" -eq 0 ] || as_root=(sudo -n)
if ! "${as_root[@]}" true 2>/dev/null; then
    echo "not root and no sudo: the install test is left out"
    exit 0
fi
if dpkg-query -W -f='${Status}' pickwatch 2>/dev/null | grep -q "install ok installed"; then
    echo "pickwatch is installed on this machine already: the install test is left out"
    exit 0
fi
apt=("${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -y -q -o DPkg::Lock::Timeout=600)
"${apt[@]}" install --no-install-recommends "$deb" </dev/null >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "apt-get could not install $deb"; }
dpkg-query -L pickwatch >"$work/files.txt"
purge() { "${apt[@]}" purge pickwatch </dev/null >"$work/purge.log" 2>&1; }
trap purge EXIT

installed() {
    local league
    for program in pickwatch pickwatch-sim pkwtool; do
        [ "$(command -v "$program")" = "/usr/bin/$program" ] || fail "$program is not in /usr/bin"
        [ -f "/usr/share/man/man1/$program.1.gz" ] || fail "no man page for $program"
    done
    for file in LIGHTS.PIC LEDNUMS.PIC NAMES.PKW ROUNDS.PKW; do
        [ -f "/usr/share/pickwatch/$file" ] || fail "no /usr/share/pickwatch/$file"
    done
    [ -f /usr/share/applications/pickwatch.desktop ] || fail "no desktop entry"
    [ -f /usr/share/icons/hicolor/48x48/apps/pickwatch.png ] || fail "no icon"
    league=$work/league
    mkdir -p "$league" && cp /usr/share/pickwatch/* "$league/"
    (cd "$league" && pickwatch-sim --keys "x space +100 esc x" >"$work/sim.out" 2>"$work/sim.err") ||
        fail "pickwatch-sim on the installed sample league: $(cat "$work/sim.err")"
    grep -q "Thank you for using Pickwatch." "$work/sim.out" || fail "pickwatch-sim gave no farewell"
    (cd "$league" && pkwtool league check >/dev/null) || fail "pkwtool league check refuses the installed sample"
    pkwtool --help >"$work/help.txt" || fail "pkwtool --help failed"
    grep -q "league check" "$work/help.txt" || fail "pkwtool --help says nothing of league check"
    # With no display the program says so as it did without EGA or VGA.
    (cd "$league" && env -u DISPLAY -u WAYLAND_DISPLAY SDL_AUDIODRIVER=dummy pickwatch >"$work/pw.out" 2>&1) || true
    grep -q "Must have EGA or VGA" "$work/pw.out" || fail "pickwatch without a display: $(cat "$work/pw.out")"
}
installed
echo "installed: the three programs run, the sample league and the desktop entry are in place"

trap - EXIT
purge || { cat "$work/purge.log" >&2; fail "apt-get could not purge pickwatch"; }
dpkg-query -W pickwatch >/dev/null 2>&1 && fail "pickwatch is still known to dpkg after the purge"
while read -r path; do
    if [ -e "$path" ] && [ ! -d "$path" ]; then fail "$path is left after the purge"; fi
done <"$work/files.txt"
for dir in /usr/share/pickwatch /usr/share/doc/pickwatch; do
    [ ! -e "$dir" ] || fail "$dir is left after the purge"
done
echo "purged: nothing of the package is left"
echo "Packages: all tests passed."
