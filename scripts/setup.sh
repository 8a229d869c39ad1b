#!/usr/bin/env bash
# setup.sh -- installs what is missing on a Debian machine and builds Quillbrook into build/
#
#   scripts/setup.sh              builds everything: the program, the tests and the benchmark
#   scripts/setup.sh quillbrook   builds only the named targets
set -euo pipefail
cd "$(dirname "$0")/.."

echo "Checking the Debian packages Quillbrook needs..."
packages=(build-essential cmake pkg-config liballegro4-dev libpng-dev zlib1g-dev libjpeg62-turbo-dev libx11-dev
          libgtest-dev libbenchmark-dev python3 xvfb xauth xdotool imagemagick x11-utils valgrind)
scripts/need_packages.sh "${packages[@]}"

# The configure step's chatter goes to build.log, shown only when it fails; the build shows
# CMake's own progress, and the log keeps a copy of it too.
echo "Configuring the build in build/ (log in build.log)..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
targets=()
for t in "$@"; do targets+=(--target "$t"); done
echo "Building ${*:-everything}..."
cmake --build build -j"$(nproc)" "${targets[@]}" 2>&1 | tee -a build.log
