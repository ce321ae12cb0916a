#!/usr/bin/env bash
# Builds the program and starts it in the folder of demo guides.
set -eu
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
# A user's build: warnings are shown, never fatal.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUILLOR_WERROR=OFF >/dev/null
bash scripts/build.sh build quillor make_demo
mkdir -p demo
build/make_demo demo
cd demo && exec ../build/quillor
