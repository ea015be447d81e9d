#!/usr/bin/env bash
# Installs what is missing, builds and starts Korvalen in the current directory
# (Korvalen.ini is read from and written to the directory it starts in).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh" run
"$root/scripts/build.sh" "$root/build"
exec "$root/build/korvalen" "$@"
