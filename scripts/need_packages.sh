#!/usr/bin/env bash
# need_packages.sh -- installs those of the named Debian packages that are missing (through sudo when not root)
#   scripts/need_packages.sh clang libclang-rt-14-dev
set -euo pipefail
missing=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -gt 0 ] || exit 0
echo "Installing ${#missing[@]} packages with apt-get: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
echo "Updating the package lists..."
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
