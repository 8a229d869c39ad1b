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
# Another installer may hold apt's locks (scripts run side by side, a desktop's updater): wait for
# it rather than fail. apt-get install waits by itself; apt-get update gives up at once, so it is
# tried again while the lock is what stops it.
wait_lock=(-o DPkg::Lock::Timeout=900)
echo "Updating the package lists..."
for attempt in $(seq 90); do
    if log=$($sudo apt-get update -q "${wait_lock[@]}" 2>&1); then
        printf '%s\n' "$log"
        break
    fi
    if ! grep -q "Could not get lock" <<< "$log" || [ "$attempt" -eq 90 ]; then
        printf '%s\n' "$log" >&2
        exit 1
    fi
    [ "$attempt" -gt 1 ] || echo "Another program holds apt's package lists; waiting for it..."
    sleep 10
done
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${wait_lock[@]}" "${missing[@]}"
