# Sourced by the Wine tests: a private Wine prefix (PICKWATCH_WINEPREFIX, or
# one in the folder of the programs), made on first use, quiet, and set up
# for windows without a window manager (a managed window would take two
# seconds to close).
#   . wine-env.sh FOLDER
export WINEPREFIX=${PICKWATCH_WINEPREFIX:-$1/wineprefix}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="  # no offer to install Mono or Gecko
export WINEARCH=win64

if [ ! -f "$WINEPREFIX/.pickwatch-ready" ]; then
    rm -rf "$WINEPREFIX"
    # The prefix is made without a display, so that nothing waits on one.
    env -u DISPLAY wineboot --init >/dev/null 2>&1 || { echo "FAIL: wineboot could not make $WINEPREFIX" >&2; exit 1; }
    env -u DISPLAY wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 \
        || { echo "FAIL: could not set up $WINEPREFIX" >&2; exit 1; }
    wineserver -w
    touch "$WINEPREFIX/.pickwatch-ready"
fi
