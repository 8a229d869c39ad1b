#!/usr/bin/env bash
# check_installed_package.sh -- run as root on a fresh Debian 12 (the clean room): installs the
# package with apt, lets a user who is not root start it twice from a folder of their own
# (tests/e2e/play_installed_package.py: the language screen, English, the title menu; then
# Language EN in their settings and straight to the title menu), removes the package with
# apt purge and checks that the user's own files are left as they were.
#
#   packaging/check_installed_package.sh PACKAGE.deb
#
# Everything it adds to the machine besides packages (the user, a scratch folder) goes again at
# the end, pass or fail.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 PACKAGE.deb" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "$0: run this as root, in the clean room" >&2; exit 2; }
repository=$(cd "$(dirname "$0")/.." && pwd)
package=$(realpath "$1")
user=qbplayer
step() { echo "==== $*"; }
export DEBIAN_FRONTEND=noninteractive

if id "$user" >/dev/null 2>&1; then
    echo "$0: a user $user exists already; this wants a fresh machine" >&2
    exit 2
fi
scratch=$(mktemp -d /tmp/qb-installed-XXXXXX)
cleanup() {
    # The harness has stopped what it started; --force, since a uid can be busy outside a chroot.
    if id "$user" >/dev/null 2>&1; then
        userdel --force --remove "$user" 2>/dev/null || true
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

step "installing $(basename "$package") with apt"
apt-get update -q
apt-get install -y -q "$package"
step "what the user's session needs here: an X server, xdotool, Python with Pillow and python-xlib"
apt-get install -y -q --no-install-recommends xvfb xdotool x11-utils python3 python3-pil python3-xlib

step "a user who is not root: $user"
useradd --create-home --shell /bin/bash "$user"
home=$(getent passwd "$user" | cut -d: -f6)
cp "$repository/tests/e2e/harness.py" "$repository/tests/e2e/play_installed_package.py" "$scratch/"
mkdir "$scratch/docs"
cp "$repository/docs/language.png" "$repository/docs/title.png" "$scratch/docs/"
chmod -R a+rX "$scratch"

step "$user starts quillbrook twice from a folder of their own"
# A login shell, so PATH is the one Debian gives users, with /usr/games.
runuser -l "$user" -c "QB_E2E_ARTIFACTS=\$HOME/qb-artifacts python3 $scratch/play_installed_package.py $scratch/docs"
tree=$home/.local/share/quillbrook
grep -qx "Language EN" "$tree/data/settings.ini"

step "removing the package with apt purge; $user's files stay"
listing() { (cd "$tree" && find . -printf '%y %p %l\n' | sort && find . -type f -exec sha256sum {} + | sort); }
before=$(listing)
apt-get purge -y -q quillbrook
if dpkg-query -W -f='${Status}' quillbrook 2>/dev/null | grep -q installed || [ -e /usr/games/quillbrook ] ||
   [ -e /usr/share/games/quillbrook ]; then
    echo "$0: the package is still there after apt purge" >&2
    exit 1
fi
after=$(listing)
if [ "$before" != "$after" ]; then
    echo "$0: removing the package changed $tree:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
fi
echo "$tree is as $user left it:"
echo "$after" | sed 's/^/    /'
step "the installed package passed"
