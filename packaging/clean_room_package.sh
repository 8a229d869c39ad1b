#!/usr/bin/env bash
# clean_room_package.sh -- installs the package on a fresh minimal Debian 12 and plays it there: a
# clean room of its own (scripts/clean_room.sh), the committed sources and the package copied in,
# and packaging/check_installed_package.sh run inside as root. The room goes again at the end,
# pass or fail.
#
#   packaging/clean_room_package.sh PACKAGE.deb        (as root; makes the package first with
#                                                      packaging/check_package.sh)
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: debootstrap and chroot need root" >&2; exit 2; }
cd "$(dirname "$0")/.."
package=$(realpath "$1")
scripts/need_packages.sh debootstrap git
# shellcheck source=scripts/clean_room.sh
source scripts/clean_room.sh

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-package-room.XXXXXX")
room=$work/room
finish() {
    local status=$?
    room_remove "$room" || status=1
    rm -rf "$work"
    exit $status
}
trap finish EXIT
trap 'exit 130' INT TERM

room_make "$room"
room_clone "$room" /src/quillbrook
cp "$package" "$room/src/"
room_run "$room" /src/quillbrook/packaging/check_installed_package.sh "/src/$(basename "$package")"
room_say "the installed package passed"
