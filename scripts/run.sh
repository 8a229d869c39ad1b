#!/usr/bin/env bash
# run.sh -- builds the program if needed and runs it from the repository root
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh program

if [ -n "${DISPLAY:-}" ] && xdpyinfo > /dev/null 2>&1; then
    echo "Starting Quillbrook on the display $DISPLAY."
    exec build/quillbrook
fi

# No X display: run on a private virtual one, and say how to look at it and drive it.
echo "No display was found (DISPLAY is not set or cannot be opened); starting a virtual one (Xvfb)."
number_file=$(mktemp)
program=""
xvfb=""
# True while the process is still a child of this script: process numbers are soon reused.
ours() { [ -n "$1" ] && grep -qx "PPid:[[:space:]]*$$" "/proc/$1/status" 2> /dev/null; }
# The program goes first: it cannot shut down once its X server is gone.
stop() {
    if ours "$program"; then
        kill "$program" 2> /dev/null
        for _ in $(seq 30); do ours "$program" || break; sleep 0.1; done
        ! ours "$program" || kill -9 "$program" 2> /dev/null
    fi
    ! ours "$xvfb" || kill "$xvfb" 2> /dev/null
    rm -f "$number_file"
}
trap stop EXIT
trap 'exit 130' INT TERM
# Xvfb picks a free display number itself and writes it to descriptor 3. Without -noreset it
# resets whenever its last client leaves, and refuses new ones for that moment.
Xvfb -displayfd 3 -screen 0 640x480x24 -nolisten tcp -noreset 3> "$number_file" > /dev/null 2>&1 &
xvfb=$!
for _ in $(seq 100); do grep -q . "$number_file" && break; sleep 0.1; done
n=$(head -n 1 "$number_file")
if [ -z "$n" ]; then
    echo "Xvfb did not start." >&2
    exit 1
fi
d=":$n"
click() { echo "DISPLAY=$d xdotool mousemove $1 $2 sleep 0.1 mousedown 1 sleep 0.1 mouseup 1"; }
cat << EOF
Quillbrook runs on the virtual display $d (640x480). From another terminal:
  take a picture of it:    DISPLAY=$d import -window root quillbrook.png
  choose English:          $(click 63 281)
  open the map editor:     $(click 480 344)
  press Esc (held a moment, as the language screen needs):
                           DISPLAY=$d xdotool keydown Escape sleep 0.2 keyup Escape
  leave the editor (from its Esc menu):
                           $(click 320 316)
  quit from the title:     $(click 480 440)
Ctrl+C here stops it. On a desktop, run this script from a terminal inside your X session.
EOF
DISPLAY="$d" build/quillbrook &
program=$!
status=0
wait $program || status=$?
program=""
echo "Quillbrook ended with exit status $status."
exit $status
