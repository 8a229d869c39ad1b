#!/usr/bin/env bash
# check_package.sh -- builds the Debian package from a clean copy of the sources and checks it:
# lintian --pedantic must report no error and no warning, and the AppStream record and the
# desktop entry as installed must validate. Leaves the package in the output folder.
#
#   packaging/check_package.sh [OUTPUT_FOLDER]      (default build-package/)
#
# Installs what building needs (the Build-Depends of debian/control, through apt-get build-dep)
# and the checkers; run as root or with sudo at hand.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build-package}")
step() { echo "==== $*"; }

step "the tools that build and check a Debian package"
scripts/need_packages.sh dpkg-dev debhelper lintian appstream desktop-file-utils git
if ! dpkg-checkbuilddeps 2>/dev/null; then
    step "the build dependencies of debian/control"
    sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get build-dep -y -q -o DPkg::Lock::Timeout=900 ./
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-package-XXXXXX")
trap 'rm -rf "$work"' EXIT
source=$work/quillbrook
step "copying the sources git knows of into $source"
mkdir "$source"
git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' path; do
        if [ -e "$path" ] || [ -L "$path" ]; then printf '%s\0' "$path"; fi
    done |
    tar --null -T - -cf - | tar -xf - -C "$source"

step "dpkg-buildpackage -us -uc -b (the program, its data and manual page; no tests)"
(cd "$source" && dpkg-buildpackage -us -uc -b -j2)

changes=$(ls "$work"/quillbrook_*.changes)
deb=$(ls "$work"/quillbrook_*_*.deb)
mkdir -p "$out"
cp "$deb" "$out/"
step "lintian --pedantic $(basename "$changes")"
lintian --pedantic --display-info --fail-on error,warning --tag-display-limit 0 "$changes"
echo "lintian: no error, no warning"

step "the installed AppStream record and desktop entry"
dpkg-deb -x "$deb" "$work/installed"
# --no-net: the screenshots and web pages are on the project's site, which CI need not reach.
appstreamcli validate-tree --pedantic --no-net "$work/installed"
desktop-file-validate "$work"/installed/usr/share/applications/*.desktop
echo "desktop-file-validate: no complaint"

step "the package: $out/$(basename "$deb") ($(du -k "$deb" | cut -f1) KB)"
dpkg-deb --contents "$deb" | awk '$6 !~ /\/$/ { print "    " $6, $7, $8 }'
