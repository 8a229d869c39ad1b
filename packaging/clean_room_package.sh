#!/usr/bin/env bash
# clean_room_package.sh -- installs the package on a fresh minimal Debian 12 and plays it there:
# makes the root with debootstrap (the tool's default mirror), copies in the sources git knows of
# and the package, and runs packaging/check_installed_package.sh inside as root. The root and its
# mounts go again at the end, pass or fail.
#
#   packaging/clean_room_package.sh PACKAGE.deb        (as root; makes the package first with
#                                                      packaging/check_package.sh)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: debootstrap and chroot need root" >&2; exit 2; }
cd "$(dirname "$0")/.."
package=$(realpath "$1")
step() { echo "==== $* ($(date +%T))"; }
scripts/need_packages.sh debootstrap git

room=$(mktemp -d "${TMPDIR:-/var/tmp}/qb-clean-room-XXXXXX")
chmod 755 "$room"  # it becomes /, which every user must be able to walk through
mounts=()
cleanup() {
    local status=$? failed=0 pid root
    # Whatever still runs inside the room (started by this script, through chroot) stops first.
    for root in /proc/[0-9]*/root; do
        [ "$(readlink "$root" 2>/dev/null)" = "$room" ] || continue
        pid=${root#/proc/}
        kill -KILL "${pid%/root}" 2>/dev/null || true
    done
    for ((i = ${#mounts[@]} - 1; i >= 0; i--)); do
        umount "${mounts[i]}" || failed=1
    done
    if [ $failed -eq 0 ]; then
        rm -rf --one-file-system "$room"
    else
        echo "$0: could not unmount everything under $room; left in place" >&2
        status=1
    fi
    exit $status
}
trap cleanup EXIT
mount_in_room() {  # mount_in_room TARGET MOUNT-ARGUMENTS...
    local target=$room/$1
    shift
    mount "$@" "$target"
    mounts+=("$target")
}

step "debootstrap --variant=minbase bookworm $room"
debootstrap --variant=minbase bookworm "$room" >"$room.debootstrap.log" 2>&1 ||
    { cat "$room.debootstrap.log" >&2; rm -f "$room.debootstrap.log"; exit 1; }
rm -f "$room.debootstrap.log"
mount_in_room proc -t proc proc
mount_in_room sys -t sysfs sysfs
mount_in_room dev --bind /dev
mount_in_room dev/pts -t devpts devpts
mount_in_room dev/shm -t tmpfs tmpfs

step "the sources and $(basename "$package") into the room"
mkdir "$room/src" "$room/src/quillbrook"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do
        if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\0' "$path"; fi
    done |
    tar --null -T - -cf - | tar -xf - -C "$room/src/quillbrook"
cp "$package" "$room/src/"

step "packaging/check_installed_package.sh in the room"
chroot "$room" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    /src/quillbrook/packaging/check_installed_package.sh "/src/$(basename "$package")"
step "the clean room passed"
