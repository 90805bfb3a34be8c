#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: a plain build with warnings as errors, the
# same suite under AddressSanitizer and UndefinedBehaviorSanitizer, the worker-thread tests under
# ThreadSanitizer, and the fuzz targets: every kept regression replayed, then each target run for 18 s, the
# seven together about two minutes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

run_suite() {
    local folder=$1
    shift
    ctest --test-dir "$root/$folder" --output-on-failure --parallel "$jobs" "$@"
}

echo "== plain build"
"$root/scripts/build.sh" build-test -DORVIX_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
run_suite build-test

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
"$root/scripts/build.sh" build-asan -DORVIX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DORVIX_SANITIZE=address,undefined -DORVIX_BUILD_BENCHMARKS=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_suite build-asan

echo "== ThreadSanitizer (worker threads)"
"$root/scripts/build.sh" build-tsan -DORVIX_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DORVIX_SANITIZE=thread -DORVIX_BUILD_BENCHMARKS=OFF
TSAN_OPTIONS=halt_on_error=1 run_suite build-tsan -L workers

echo "== Fuzz targets (clang, AddressSanitizer + UndefinedBehaviorSanitizer)"
"$root/scripts/fuzz.sh" --jobs "$jobs" 18
