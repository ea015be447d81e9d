#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: first the normal build,
# then the same tests built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"

"$root/scripts/build.sh" "$root/build" -DKORVALEN_WERROR=ON
(cd "$root/build" && ctest --output-on-failure "$@")

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/build.sh" "$root/build-asan" -DKORVALEN_WERROR=ON -DKORVALEN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure "$@")
