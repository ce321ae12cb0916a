#!/usr/bin/env bash
# Builds the program and starts it in the folder of demo guides.
set -eu
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target quillor make_demo 2>&1 | grep -E 'error|warning' || true
[ -x build/quillor ] || { echo "La construction a échoué." >&2; exit 1; }
mkdir -p demo
if [ -x build/make_demo ]; then build/make_demo demo; fi
cd demo && exec ../build/quillor
