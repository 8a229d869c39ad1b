#!/usr/bin/env bash
# run.sh -- builds the fuzz targets with clang (ASan, UBSan, libFuzzer) into build-fuzz/ and runs each
# for the given number of seconds (default 60); fails on any crash, hang over 5 s, leak or broken check.
#   tests/fuzz/run.sh [seconds] [settings|text_table|help_page|picture ...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-60}
shift || true
readers=("$@")
[ ${#readers[@]} -gt 0 ] || readers=(settings text_table help_page picture)

build=build-fuzz
targets=()
for r in "${readers[@]}"; do targets+=("${r}_fuzz"); done
[[ " ${readers[*]} " != *" picture "* ]] || targets+=(picture_seeds)
scripts/clang_build.sh $build -DQB_FUZZ=ON "${targets[@]}"

# Seeds: the shipped files each reader reads. The corpus folder keeps what the fuzzer finds
# between runs; findings (inputs that crash, hang or leak) go to $build/findings/<reader>/.
seed_files() {
    case $1 in
        settings) ls data/settings.ini ;;
        text_table) ls system/text/*/*.txt ;;
        help_page) ls system/text/*/manual/*.txt ;;
        picture)
            # the shipped pictures, the test pictures in every kind the loader reads, and the regression files
            mkdir -p $build/made
            "$build/tests/fuzz/picture_seeds" $build/made
            ls system/images/*/*.* tests/pictures/*.jpg tests/pictures/regress/* $build/made/* ;;
    esac
}

# Pictures are longer than texts; the shipped ones are cut at this length when they seed.
max_len() {
    case $1 in
        picture) echo 32768 ;;
        *) echo 8192 ;;
    esac
}

failed=()
for r in "${readers[@]}"; do
    seeds=$build/seeds/$r corpus=$build/corpus/$r findings=$build/findings/$r
    rm -rf "$seeds"
    mkdir -p "$seeds" "$corpus" "$findings"
    i=0
    for f in $(seed_files "$r"); do cp "$f" "$seeds/$i-$(basename "$f")"; i=$((i + 1)); done
    echo "== $r: ${seconds} s from $i seed files"
    if ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
       "$build/tests/fuzz/${r}_fuzz" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len="$(max_len "$r")" \
           -dict="tests/fuzz/$r.dict" -artifact_prefix="$findings/" -print_final_stats=1 \
           "$corpus" "$seeds" > "$build/$r.log" 2>&1; then
        grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$build/$r.log" | sed 's/^/   /'
    else
        tail -60 "$build/$r.log"
        echo "== $r: FAILED; the input is in $findings/, the whole log in $build/$r.log"
        failed+=("$r")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzzing found faults in: ${failed[*]}"
    exit 1
fi
echo "fuzzing found nothing"
