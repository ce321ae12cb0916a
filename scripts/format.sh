#!/usr/bin/env bash
# Lays out the C++ files of the project (src, tests, tools, fuzz, bench) as
# .clang-format says.
#   bash scripts/format.sh          rewrites the files that differ
#   bash scripts/format.sh --check  changes nothing; fails, naming the
#                                   first differences, when a file differs
set -eu -o pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tests tools fuzz bench -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" != --check ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! clang-format --dry-run -Werror "${files[@]}" >"$log" 2>&1; then
  grep -m 10 'error:' "$log" >&2 || tail -n 10 "$log" >&2
  echo "$(grep -c 'error:' "$log") places laid out otherwise than .clang-format says; fix them with: bash scripts/format.sh" >&2
  exit 1
fi
