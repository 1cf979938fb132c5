#!/bin/sh
# Runs a command on a virtual X display of its own (24-bit colour, so the
# window's pixels can be compared with the simulator's screenshot).
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run was not found: install the Debian package xvfb" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
