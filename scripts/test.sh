#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, checks the sources' layout, builds and runs every test: first the
# normal build, then the same tests built with AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer. A formatting difference fails the run once the tests have run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" test

formatted=yes
"$root/scripts/format-check.sh" || formatted=no

"$root/scripts/build.sh" "$root/build" -DKORVALEN_WERROR=ON
(cd "$root/build" && ctest --output-on-failure "$@")

# Leaks fail a test too; tests/lsan.supp names the few inside system libraries.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$root/scripts/build.sh" "$root/build-asan" -DKORVALEN_WERROR=ON -DKORVALEN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
(cd "$root/build-asan" && ctest --output-on-failure "$@")

if [ "$formatted" = no ]; then
  echo "The tests passed, but some sources are not formatted as .clang-format says (see the start of this run)." >&2
  exit 1
fi
