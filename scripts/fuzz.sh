#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer, replays
# every reproducer kept in fuzz/regressions/<target>/, then runs each target from its seeds for as long as
# asked.
#
#   fuzz.sh [--jobs N] [--coverage] [SECONDS [TARGET...]]
#
# SECONDS (default 20) is each target's run; 0 only replays. Without TARGET every target runs. --coverage
# then replays each target's corpus through a build with source coverage and prints what it reached of
# device/, controller/ and editors/.
# The corpus grows in build-fuzz/corpus/<target>; a finding is written to build-fuzz/findings/<target>/ and
# fails the run: keep it under fuzz/regressions/<target>/ with its fix.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
coverage=0
while [ $# -gt 0 ]; do
    case $1 in
    --jobs) jobs=$2; shift 2 ;;
    --coverage) coverage=1; shift ;;
    *) break ;;
    esac
done
seconds=${1:-20}
[ $# -gt 0 ] && shift

# build_fuzzers FOLDER [CMAKE OPTIONS...]
build_fuzzers() {
    local folder=$1
    shift
    CC=clang CXX=clang++ cmake -S "$root" -B "$root/$folder" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DORVIX_WERROR=ON -DORVIX_BUILD_FUZZERS=ON -DORVIX_BUILD_TESTS=OFF -DORVIX_BUILD_BENCHMARKS=OFF "$@" >/dev/null
    cmake --build "$root/$folder" --parallel "$jobs" --target orvix-fuzzers
}
build=$root/build-fuzz
build_fuzzers build-fuzz -DORVIX_SANITIZE=address,undefined

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for target in "${targets[@]}"; do
    binary=$build/fuzz/fuzz-$target
    regressions=("$root/fuzz/regressions/$target"/*)
    if [ -e "${regressions[0]}" ]; then
        echo "== $target: replaying ${#regressions[@]} regressions"
        if "$binary" "${regressions[@]}" >"$build/replay-$target.log" 2>&1; then
            grep -c "^Executed" "$build/replay-$target.log" | sed 's/^/   replayed: /'
        else
            tail -n 40 "$build/replay-$target.log"
            echo "== $target: a regression fails again"
            status=1
        fi
    else
        echo "== $target: no regressions kept"
    fi
    [ "$seconds" = 0 ] && continue
    corpus=$build/corpus/$target
    seeds=$build/seeds/$target
    findings=$build/findings/$target/
    rm -rf "$seeds"
    mkdir -p "$corpus" "$findings"
    "$binary" --write-seeds="$seeds"
    echo "== $target: fuzzing for ${seconds} s"
    if ! "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -dict="$root/fuzz/orvix.dict" -artifact_prefix="$findings" "$corpus" "$seeds" \
        >"$build/findings/$target.log" 2>&1; then
        tail -n 60 "$build/findings/$target.log"
        echo "== $target: FINDING in $findings"
        status=1
    fi
    grep -E "^#[0-9]+.*DONE|stat::number_of_executed_units|stat::average_exec_per_sec" \
        "$build/findings/$target.log" || true
done

if [ "$coverage" = 1 ]; then
    covered=$root/build-fuzz-coverage
    build_fuzzers build-fuzz-coverage -DORVIX_FUZZ_COVERAGE=ON
    rm -rf "$covered/profiles"
    mkdir -p "$covered/profiles"
    objects=()
    for target in "${targets[@]}"; do
        LLVM_PROFILE_FILE="$covered/profiles/$target.profraw" "$covered/fuzz/fuzz-$target" -runs=0 \
            "$build/corpus/$target" >/dev/null 2>&1 || true
        objects+=(-object "$covered/fuzz/fuzz-$target")
    done
    llvm-profdata merge -sparse "$covered"/profiles/*.profraw -o "$covered/profiles/all.profdata"
    llvm-cov report "${objects[@]:1}" -instr-profile="$covered/profiles/all.profdata" \
        "$root/device" "$root/controller" "$root/editors" | tee "$covered/coverage.txt"
    for target in "${targets[@]}"; do
        echo "== $target alone"
        llvm-profdata merge -sparse "$covered/profiles/$target.profraw" -o "$covered/profiles/$target.profdata"
        llvm-cov report "$covered/fuzz/fuzz-$target" -instr-profile="$covered/profiles/$target.profdata" \
            "$root/device" "$root/controller" "$root/editors" | tail -n 1
    done
fi
exit $status
