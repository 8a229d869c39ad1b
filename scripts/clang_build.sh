#!/usr/bin/env bash
# clang_build.sh -- configures and builds Quillbrook with clang into a folder of its own, for the
# instrumented stages (sanitizers, fuzzing); the configure and build output goes to DIR/build.log.
#   scripts/clang_build.sh DIR CMAKE_OPTION TARGET...
set -euo pipefail
cd "$(dirname "$0")/.."
build=$1 option=$2
shift 2
scripts/setup.sh packages  # the libraries and tools of the normal build
scripts/need_packages.sh clang libclang-rt-14-dev

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S . -B "$build" "$option" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$build/build.log" 2>&1 ||
    { cat "$build/build.log"; exit 1; }
cmake --build "$build" -j2 --target "$@" >> "$build/build.log" 2>&1 || { tail -50 "$build/build.log"; exit 1; }
