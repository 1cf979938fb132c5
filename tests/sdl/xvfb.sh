#!/bin/sh
# Runs a command on a virtual X display of its own (tests/sdl/xserver.sh),
# with folders of its own for what the programs on it keep: configuration,
# caches, data, the journal, the runtime folder and the temporary folder (a
# window manager's, a browser's, a sound server's), so that tests run side
# by side share nothing and leave nothing. All of it is removed when the
# command ends; the exit code is the command's.
#   xvfb.sh COMMAND [ARG...]
if ! command -v Xvfb >/dev/null 2>&1; then
    echo "Xvfb was not found: install the Debian package xvfb" >&2
    exit 1
fi
. "$(dirname "$0")/xserver.sh"
own=$(mktemp -d "${TMPDIR:-/tmp}/pickwatch-x.XXXXXX") || exit 1
trap 'stopxserver; rm -rf "$own"' EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
startxserver "$own/x" || exit 1
mkdir -p "$own/config" "$own/cache" "$own/data" "$own/state" "$own/run" "$own/tmp" && chmod 700 "$own/run" || exit 1
XDG_CONFIG_HOME=$own/config XDG_CACHE_HOME=$own/cache XDG_DATA_HOME=$own/data \
    XDG_STATE_HOME=$own/state XDG_RUNTIME_DIR=$own/run TMPDIR=$own/tmp "$@"
status=$?
exit $status
