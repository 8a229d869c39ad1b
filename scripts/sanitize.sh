#!/usr/bin/env bash
# sanitize.sh -- builds Quillbrook and its tests with clang, AddressSanitizer (leak detection on) and
# UndefinedBehaviorSanitizer into build-sanitize/, runs the unit and end-to-end tests there, and fails
# when a test fails or any process reported a finding. Arguments go to ctest (-R e2e, ...).
set -euo pipefail
cd "$(dirname "$0")/.."
build=build-sanitize
scripts/clang_build.sh $build -DQB_SANITIZE=ON quillbrook unit_tests

# Every instrumented process, the program started by the end-to-end tests among them, writes its
# findings to a file of its own here, so none is lost in output nobody reads.
reports=$PWD/$build/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
export ASAN_OPTIONS="detect_leaks=1:log_path=$reports/asan"
export LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$reports/ubsan"
# The slower program gets more time for each wait of the end-to-end tests; their pictures and
# logs stay apart from those of the normal build.
export QB_E2E_TIMEOUT_SCALE=${QB_E2E_TIMEOUT_SCALE:-2}
export QB_E2E_ARTIFACTS=${QB_E2E_ARTIFACTS:-$PWD/$build/e2e-artifacts}

status=0
ctest --test-dir $build --output-on-failure "$@" || status=$?
if compgen -G "$reports/*" > /dev/null; then
    for report in "$reports"/*; do
        echo "== $report"
        cat "$report"
    done
    echo "the sanitizers reported findings (above)"
    status=1
fi
exit $status
