#!/usr/bin/env bash
# setup.sh -- installs what is missing on a Debian machine and builds Quillbrook into build/
#
#   scripts/setup.sh           what the program and the tests need; builds the program, the tests and the benchmark
#   scripts/setup.sh program   only what building and running the program needs; builds the program alone
#   scripts/setup.sh packages  what the program and the tests need; builds nothing (for builds of their own)
set -euo pipefail
cd "$(dirname "$0")/.."

# Building: the compiler and CMake, and every library the program links against: Allegro, libpng
# (with the zlib it needs), libjpeg-turbo and Xlib, each with its headers.
build_packages=(build-essential cmake pkg-config liballegro4-dev libx11-dev libpng-dev zlib1g-dev
                libjpeg62-turbo-dev)
# Running without a display: a virtual X server and xdpyinfo to look for a real one; xmessage
# (in x11-utils too) shows the program's message boxes.
run_packages=(xvfb x11-utils)
# The tests: GoogleTest, the benchmark library, and the end-to-end tests' Python with Pillow (screen
# pictures) and python-xlib (windows), input, memory checker, and ImageMagick for the picture
# command scripts/run.sh prints.
test_packages=(libgtest-dev libbenchmark-dev python3 python3-pil python3-xlib xdotool imagemagick valgrind)

case "${1:-}" in
    program)
        echo "Checking the Debian packages that building and running Quillbrook need..."
        scripts/need_packages.sh "${build_packages[@]}" "${run_packages[@]}"
        targets=(--target quillbrook)
        what="the program" ;;
    "" | packages)
        echo "Checking the Debian packages that building, running and testing Quillbrook need..."
        scripts/need_packages.sh "${build_packages[@]}" "${run_packages[@]}" "${test_packages[@]}"
        [ -z "${1:-}" ] || exit 0
        targets=()
        what="everything" ;;
    *)
        echo "usage: scripts/setup.sh [program|packages]" >&2
        exit 2 ;;
esac

# The configure step's chatter goes to build.log, shown only when it fails; the build shows
# CMake's own progress, and the log keeps a copy of it too.
echo "Configuring the build in build/ (log in build.log)..."
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > build.log 2>&1 || { cat build.log; exit 1; }
echo "Building $what..."
cmake --build build -j"$(nproc)" "${targets[@]}" 2>&1 | tee -a build.log
