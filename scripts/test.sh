#!/usr/bin/env bash
# Builds and runs every test: a normal build, a build under AddressSanitizer
# and UBSan, and a short run of each fuzz target.
set -eu -o pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh ${QUILLOR_INSTALL_DEPS:+--install}
jobs=$(nproc)
werror=-DQUILLOR_WERROR=${CI:+ON}
[ -n "${CI:-}" ] || werror=-DQUILLOR_WERROR=OFF

echo "== build (normal)"
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$werror" >/dev/null
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure --no-tests=error -j"$jobs")

echo "== build (AddressSanitizer, UBSan)"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DQUILLOR_SANITIZE=ON -DQUILLOR_BENCH=OFF "$werror" >/dev/null
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure --no-tests=error -j"$jobs")

echo "== fuzz targets (clang, short run)"
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOR_SANITIZE=ON \
  -DQUILLOR_FUZZ=ON -DQUILLOR_BENCH=OFF "$werror" >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers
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
echo "== all tests passed"
