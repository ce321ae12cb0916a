#!/usr/bin/env bash
# Checks the layout of the sources, then builds and runs every test: a
# normal build, a Release build (-O3), a build under AddressSanitizer and
# UBSan, and a short run of each fuzz target.
# Each build is a preset of CMakePresets.json; warnings are fatal in CI,
# only shown elsewhere (a newer compiler's new warnings must not stop a
# user's test run).
#   QUILLOR_FORMAT_CHECK=0  skips the layout check
#   QUILLOR_TIDY=1          adds the clang-tidy build (preset tidy) at the
#                           end; it takes longer than the other four together
set -eu -o pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh test
jobs=$(nproc)
werror=-DQUILLOR_WERROR=OFF
[ -n "${CI:-}" ] && werror=-DQUILLOR_WERROR=ON

build() {
  cmake --preset "$1" "$werror" >/dev/null
  cmake --build --preset "$1" -j"$jobs"
}

if [ "${QUILLOR_FORMAT_CHECK:-1}" != 0 ]; then
  echo "== layout (clang-format)"
  bash scripts/format.sh --check
fi

echo "== build (normal)"
build dev
ctest --preset dev -j"$jobs"

echo "== build (Release, -O3)"
build release
ctest --preset release -j"$jobs"

echo "== build (AddressSanitizer, UBSan)"
build asan
ctest --preset asan -j"$jobs"

echo "== fuzz targets (clang, short run)"
build fuzz
for target in build-fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  corpus="fuzz/corpus/$(basename "$target" | sed 's/^fuzz_//')"
  work="build-fuzz/corpus-work/$(basename "$target")"
  mkdir -p "$work"
  seeds=()
  [ -d "$corpus" ] && seeds=("$corpus")
  echo "-- $(basename "$target")"
  "$target" -max_total_time="${QUILLOR_FUZZ_SECONDS:-20}" "$work" "${seeds[@]}" >"$work.log" 2>&1 \
    || { tail -n 40 "$work.log"; echo "fuzz target $(basename "$target") failed" >&2; exit 1; }
  tail -n 1 "$work.log"
done
if [ "${QUILLOR_TIDY:-0}" = 1 ]; then
  echo "== clang-tidy"
  build tidy
fi
echo "== all tests passed"
