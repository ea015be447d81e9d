#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds and starts Korvalen in the current directory
# (Korvalen.ini is read from and written to the directory it starts in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" run
# Only the program and what it loads (the media module, the bell and the help page); the tests
# are built by scripts/test.sh.
"$root/scripts/build.sh" "$root/build" -- korvalen
exec "$root/build/korvalen" "$@"
