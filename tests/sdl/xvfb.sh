#!/bin/sh
# Runs a command on a virtual X display of its own (24-bit colour, so the
# window's pixels can be compared with the simulator's screenshot). The
# server never resets when its last client leaves, as a desktop's does not:
# a program started right after another ended would otherwise find it
# away for a moment, longer on a busy machine.
if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "xvfb-run was not found: install the Debian package xvfb" >&2
    exit 1
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@"
