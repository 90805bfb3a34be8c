#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang, AddressSanitizer and UndefinedBehaviorSanitizer, replays
# every reproducer kept in fuzz/regressions/<target>/, then runs each target from its seeds for as long as
# asked.
#
#   fuzz.sh [--jobs N] [--coverage] [SECONDS [TARGET...]]
#
# SECONDS (default 20) is each target's run; 0 only replays. Without TARGET every target runs. --coverage
# builds with source coverage instead and prints what the runs reached of device/, controller/ and editors/.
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

folder=build-fuzz
options=(-DORVIX_SANITIZE=address,undefined)
if [ "$coverage" = 1 ]; then
    folder=build-fuzz-coverage
    options=(-DORVIX_FUZZ_COVERAGE=ON)
fi
build=$root/$folder
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVIX_WERROR=ON \
    -DORVIX_BUILD_FUZZERS=ON -DORVIX_BUILD_TESTS=OFF -DORVIX_BUILD_BENCHMARKS=OFF "${options[@]}" >/dev/null
cmake --build "$build" --parallel "$jobs" --target orvix-fuzzers

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for source in "$root"/fuzz/*.cpp; do
        targets+=("$(basename "$source" .cpp)")
    done
fi

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
status=0
for target in "${targets[@]}"; do
    binary=$build/fuzz/fuzz-$target
    [ "$coverage" = 1 ] && export LLVM_PROFILE_FILE="$build/profiles/$target-%p.profraw"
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
    llvm-profdata merge -sparse "$build"/profiles/*.profraw -o "$build/profiles/all.profdata"
    objects=()
    for target in "${targets[@]}"; do
        objects+=(-object "$build/fuzz/fuzz-$target")
    done
    llvm-cov report "${objects[@]:1}" -instr-profile="$build/profiles/all.profdata" \
        "$root/device" "$root/controller" "$root/editors" | tee "$build/coverage.txt"
fi
exit $status
