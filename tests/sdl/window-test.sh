#!/bin/bash
# The real program in a window: keys typed with xdotool, the window's pixels
# compared with the simulator's screenshot after the same keys, then the
# farewell text and the exit code compared with the simulator's.
#   window-test.sh PICKWATCH PICKWATCH-SIM SDL-FIXTURE WORKDIR
set -u
pickwatch=$1 sim=$2 fixture=$3 work=$4
. "$(dirname "$0")/lib.sh"
. "$(dirname "$0")/window-draft.sh"
need xdotool xwd convert compare

# The window has no frame of its own: its pixels are the picture.
clientpicture() { cp "$work/window.png" "$1"; }

preparedraft
playdraft
echo "the window shows the simulator's picture, pixel for pixel"
enddraft
echo "exit code 0 and the same farewell text as the simulator"
