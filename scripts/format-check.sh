#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that the project's own C++ sources are laid out as .clang-format says (clang-format 14):
# prints each file that differs and what would change, and fails when any does.
#   scripts/format-check.sh         check
#   scripts/format-check.sh --fix   reformat those files in place
# Build trees (any folder holding a CMakeCache.txt, or named build*) are not looked at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
format=clang-format-14
command -v "$format" >/dev/null || {
  echo "$format is missing: scripts/setup-deps.sh test installs it" >&2
  exit 2
}

mapfile -t files < <(cd "$root" && find . \( -name .git -o -type d \( -name 'build*' -o -exec test -e '{}/CMakeCache.txt' \; \) \) -prune \
  -o -type f \( -name '*.cpp' -o -name '*.h' \) -print | sed 's|^\./||' | sort)

if [ "${1:-}" = --fix ]; then
  (cd "$root" && "$format" -i --style=file "${files[@]}")
  exit 0
fi

flagged=()
shown=0
for f in "${files[@]}"; do
  if ! (cd "$root" && "$format" --dry-run -Werror --style=file "$f" >/dev/null 2>&1); then
    flagged+=("$f")
    # What would change, for the first few lines of difference over all files.
    if [ "$shown" -lt 200 ]; then
      out=$(cd "$root" && "$format" --style=file "$f" | diff -u --label "$f" --label "$f (formatted)" "$f" - || true)
      printf '%s\n' "$out" | head -n $((200 - shown))
      shown=$((shown + $(printf '%s\n' "$out" | wc -l)))
    fi
  fi
done

if [ ${#flagged[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says (${#flagged[@]} of ${#files[@]} files; scripts/format-check.sh --fix reformats them):" >&2
  printf '  %s\n' "${flagged[@]}" >&2
  exit 1
fi
echo "Formatting: ${#files[@]} files as .clang-format says"
