#!/usr/bin/env bash
# run.sh -- the Windows stage: builds the Windows zip from a clean clone's third_party/, then runs
# its program under Wine beside the Linux build (tests/windows/smoke.py) and says how long both took.
#   tests/windows/run.sh
set -euo pipefail
cd "$(dirname "$0")/../.."
start=$(date +%s)
scripts/build_windows.sh
built=$(date +%s)
scripts/need_packages.sh wine wine64 xvfb xauth xdotool x11-utils python3 python3-pil python3-xlib
# The Linux build to compare with; scripts/test.sh has made it already in CI.
[ -x build/quillbrook ] || scripts/setup.sh program
/usr/bin/python3 tests/windows/smoke.py --program build/quillbrook
end=$(date +%s)
echo "Windows zip built in $((built - start)) s, smoke test under Wine in $((end - built)) s"
