#!/usr/bin/env bash
# Builds targets of a configured build folder, shows only the compiler's
# and linker's diagnostics, then one line: the build is done, or it failed
# and where its whole output is.
#   bash scripts/build.sh BUILD_FOLDER TARGET...
set -u
dir=$1
shift
targets=()
for target in "$@"; do targets+=(--target "$target"); done
log="$dir/construction.log"
cmake --build "$dir" -j"$(nproc)" "${targets[@]}" >"$log" 2>&1
status=$?
bash "$(dirname "$0")/diagnostics.sh" <"$log"
if [ "$status" -ne 0 ]; then
  echo "La construction a échoué ; sa sortie complète est dans $log." >&2
  exit 1
fi
echo "Construction terminée ($*)."
