#!/usr/bin/env bash
# Installs what is missing, builds the tool and starts it. Pass --demo to start it with a simulated controller;
# further arguments (--hid-trace) go to the tool.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh"
"$root/scripts/build.sh" build -DORVIX_BUILD_TESTS=OFF -DORVIX_BUILD_BENCHMARKS=OFF
if [ "${1:-}" = "--demo" ]; then
    shift
    exec "$root/build/app/orvix-customizer-demo" "$@"
fi
exec "$root/build/app/orvix-customizer" "$@"
