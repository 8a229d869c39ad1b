#!/usr/bin/env bash
# fresh_debian.sh -- the README's two commands on a fresh minimal Debian 12 (a clean room): scripts/run.sh
# driven from the language screen to the title menu and out through Quit, then scripts/test.sh.
#
# Only committed files go in: the room gets a clone of the commit checked out here. A machine
# that already has every package hides a missing install step; the room has nothing.
# Runs as root. QB_ROOM_CACHE (see scripts/clean_room.sh) lets later stages reuse the base system.
set -euo pipefail
cd "$(dirname "$0")/.."
# Outside the room: git to clone the commit, xdotool and ImageMagick to drive and watch the program.
scripts/need_packages.sh debootstrap git xdotool imagemagick
# shellcheck source=scripts/clean_room.sh
source scripts/clean_room.sh

# How long the room may take to show something, on a busy machine: the first start of run.sh
# installs a few hundred packages and builds; a screen or a click is a matter of seconds.
INSTALL_AND_BUILD=2400
SCREEN=120

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-fresh.XXXXXX")
room=$work/room
run_log=$work/run.log
hand_pid=""
run_pid=""
finish() {
    local status=$?
    [ -z "$hand_pid" ] || kill "$hand_pid" 2> /dev/null || true
    [ -z "$run_pid" ] || kill "$run_pid" 2> /dev/null || true
    room_remove "$room" || status=1
    rm -rf "$work"
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

room_make "$room"
room_clone "$room" /root/quillbrook

fail() {
    echo "clean room: FAILED: $*" >&2
    echo "---- the last words of scripts/run.sh:" >&2
    tail -n 40 "$run_log" >&2
    exit 1
}

# ---- scripts/run.sh, as a new user runs it: no display, no packages
echo "clean room: scripts/run.sh (its output: $run_log while it runs)"
room_run "$room" bash -c 'cd /root/quillbrook && scripts/run.sh' > "$run_log" 2>&1 < /dev/null &
run_pid=$!
started=$SECONDS
until grep -q "runs on the virtual display :[0-9]*" "$run_log"; do
    kill -0 "$run_pid" 2> /dev/null || fail "scripts/run.sh ended before it started the program"
    [ $((SECONDS - started)) -lt $INSTALL_AND_BUILD ] || fail "no program after $INSTALL_AND_BUILD s"
    sleep 1
done
echo "clean room: run.sh installed, built and started the program in $((SECONDS - started)) s"
display=$(grep -o "virtual display :[0-9]*" "$run_log" | head -n 1 | grep -o ":[0-9]*")
# The coordinates of a printed click command, by the words that introduce it.
printed_click() {
    grep -F "$1" "$run_log" | grep -o "mousemove [0-9]* [0-9]*" | head -n 1 | cut -d" " -f2-
}
english=$(printed_click "choose English:")
quit=$(printed_click "quit from the title:")
if [ -z "$english" ] || [ -z "$quit" ]; then
    fail "run.sh printed no click commands for English and Quit"
fi

# One xdotool for all the input: the X server lets go of what a client holds when it leaves, so
# a press and its release must come from the same client. getdisplaygeometry answers once the
# commands before it are carried out (getmouselocation would look up the window under the
# pointer, and xdotool dies of the X error when that window is closing, as after Quit).
coproc HAND { DISPLAY=$display exec xdotool -; }
hand_pid=$HAND_PID  # set by coproc
hand() {
    echo "$* getdisplaygeometry" >&"${HAND[1]}"
    read -r -t "$SCREEN" _ <&"${HAND[0]}" || fail "xdotool did not carry out: $*"
}
screen() {
    DISPLAY=$display import -silent -window root -depth 8 rgb:- 2> /dev/null | md5sum | cut -c1-32
}
# The screen once two pictures in a row agree, and differ from $1 when given.
still_screen() {
    local unlike=${1:-} before now deadline=$((SECONDS + SCREEN))
    before=$(screen)
    while [ $SECONDS -lt $deadline ]; do
        kill -0 "$run_pid" 2> /dev/null || fail "the program ended while a screen was awaited"
        sleep 0.2
        now=$(screen)
        if [ "$now" = "$before" ] && [ "$now" != "$unlike" ]; then
            echo "$now"
            return 0
        fi
        before=$now
    done
    fail "the screen did not settle${unlike:+ on something new} within $SCREEN s"
}
# A click a slow program cannot miss: the button stays down until the screen shows the press.
click() {
    local still deadline=$((SECONDS + SCREEN))
    hand mousemove "$@"
    still=$(still_screen)
    hand mousedown 1
    while [ "$(screen)" = "$still" ]; do
        [ $SECONDS -lt $deadline ] || fail "a press at $* did not show"
        sleep 0.1
    done
    hand mouseup 1
}

language=$(still_screen)
# shellcheck disable=SC2086
click $english
still_screen "$language" > /dev/null
echo "clean room: the title menu is up; quitting"
# shellcheck disable=SC2086
click $quit
status=0
wait "$run_pid" || status=$?
run_pid=""
[ "$status" -eq 0 ] || fail "scripts/run.sh ended with status $status"
[ "$(tail -n 1 "$run_log")" = "Quillbrook ended with exit status 0." ] || fail "the program did not end with status 0"
echo "clean room: scripts/run.sh passed in $((SECONDS - started)) s"
kill "$hand_pid" 2> /dev/null || true
hand_pid=""

# ---- scripts/test.sh, on top: it adds the test tools and builds the rest
echo "clean room: scripts/test.sh"
started=$SECONDS
room_run "$room" bash -c 'cd /root/quillbrook && scripts/test.sh'
echo "clean room: scripts/test.sh passed in $((SECONDS - started)) s"
