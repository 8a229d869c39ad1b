#!/usr/bin/env bash
# clean_room.sh -- a fresh minimal Debian 12 to try things in, as a new user's machine would be
#
# As a command (as root):
#   scripts/clean_room.sh make DIR          a minimal Debian 12 in DIR (debootstrap --variant=minbase bookworm)
#   scripts/clean_room.sh run DIR CMD ...   CMD as root inside DIR, with proc, sys, dev, dev/pts and a fresh
#                                           /tmp and /dev/shm
#   scripts/clean_room.sh remove DIR        unmounts everything under DIR, stops what still runs there, deletes DIR
# Or sourced, for a stage that needs its own steps: room_make, room_mount, room_run, room_remove,
# with the same arguments, and room_clone DIR PATH, which puts the commit checked out here (its
# committed files only) at PATH inside the room. A stage calls room_remove from an EXIT trap, so
# nothing is left behind when it fails or is interrupted.
#
# With QB_ROOM_CACHE set to a folder, the first room made keeps a pristine copy of its base system
# there and later rooms start from a copy of it: one debootstrap for all the stages of a CI run.
# The folder belongs to whoever set it (.ci/run makes a new one for each run and deletes it).
#
# X servers started in a room are reachable from outside it: a chroot shares the host's abstract
# socket names, so DISPLAY=:N works for xdotool or import on the host. Xvfb -displayfd skips the
# numbers of servers already running outside, since their abstract sockets are taken.

room_say() { echo "clean room: $*"; }

# A room's mount points, deepest first, read from the kernel's own table.
room_mounts() {
    local dir
    dir=$(realpath -m "$1")
    awk -v d="$dir" '$5 == d || index($5, d "/") == 1 { print $5 }' /proc/self/mountinfo | sort -r
}

room_make() {
    local dir=$1 cache=${QB_ROOM_CACHE:-}
    # The room becomes /, which every user in it must be able to walk through.
    mkdir -p "$dir"
    chmod 755 "$dir"
    if [ -n "$cache" ] && [ -f "$cache/base/.complete" ]; then
        room_say "copying the cached base system into $dir"
        cp -a "$cache/base/." "$dir/"
        rm -f "$dir/.complete"
        return 0
    fi
    "$(dirname "${BASH_SOURCE[0]}")/need_packages.sh" debootstrap
    # debootstrap's own default mirror: the room fetches what a new user's machine would.
    room_say "making a minimal Debian 12 in $dir (debootstrap --variant=minbase bookworm)"
    debootstrap --variant=minbase bookworm "$dir" > "$dir.debootstrap.log" 2>&1 || {
        tail -n 30 "$dir.debootstrap.log" >&2
        rm -f "$dir.debootstrap.log"
        return 1
    }
    rm -f "$dir.debootstrap.log"
    if [ -n "$cache" ]; then
        mkdir -p "$cache/base"
        cp -a "$dir/." "$cache/base/"
        touch "$cache/base/.complete"
    fi
}

room_mount() {
    local dir
    dir=$(realpath "$1")
    [ -z "$(room_mounts "$dir")" ] || return 0
    mount -t proc proc "$dir/proc"
    mount --bind /sys "$dir/sys"
    mount --make-private "$dir/sys"
    mount --bind /dev "$dir/dev"
    mount --make-private "$dir/dev"
    mount --bind /dev/pts "$dir/dev/pts"
    mount --make-private "$dir/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/dev/shm"
    mount -t tmpfs -o mode=1777 tmpfs "$dir/tmp"
    # Names resolve as on the host; the package sources stay those debootstrap wrote.
    cp -L /etc/resolv.conf "$dir/etc/resolv.conf"
}

room_clone() {
    local dir=$1 path=$2 commit
    commit=$(git rev-parse HEAD)
    room_say "cloning $commit into $path"
    git clone -q --no-checkout "$PWD" "$dir$path"
    git -C "$dir$path" fetch -q "$PWD" "$commit"
    git -C "$dir$path" checkout -q --detach "$commit"
}

room_run() {
    local dir=$1
    shift
    room_mount "$dir"
    chroot "$dir" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${CI:+CI="$CI"} "$@"
}

# The processes whose root is the room: whatever a command there left running.
room_processes() {
    local dir=$1 p
    for p in /proc/[0-9]*; do
        [ "$(readlink "$p/root" 2> /dev/null)" = "$dir" ] && echo "${p#/proc/}"
    done
    return 0
}

room_remove() {
    local dir=$1 pid m
    [ -e "$dir" ] || return 0
    dir=$(realpath "$dir")
    case "$dir" in
        / | /usr | /usr/* | /etc | /etc/* | /home | /root | /work | /work/*) room_say "refusing to remove $dir" >&2; return 1 ;;
    esac
    for signal in TERM KILL; do
        for pid in $(room_processes "$dir"); do kill -"$signal" "$pid" 2> /dev/null || true; done
        for _ in $(seq 50); do [ -z "$(room_processes "$dir")" ] && break; sleep 0.1; done
    done
    for m in $(room_mounts "$dir"); do
        umount "$m" 2> /dev/null || umount -l "$m"
    done
    if [ -n "$(room_mounts "$dir")" ]; then
        room_say "still mounted under $dir; left in place" >&2
        return 1
    fi
    # --one-file-system: never into anything that might still be mounted there.
    rm -rf --one-file-system "$dir"
    room_say "removed $dir"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
    set -euo pipefail
    if [ $# -lt 2 ]; then
        echo "usage: scripts/clean_room.sh make|run|remove DIR [CMD ...]" >&2
        exit 2
    fi
    action=$1
    shift
    case "$action" in
        make) room_make "$1" ;;
        run) room_run "$@" ;;
        remove) room_remove "$1" ;;
        *) echo "usage: scripts/clean_room.sh make|run|remove DIR [CMD ...]" >&2; exit 2 ;;
    esac
fi
