#!/usr/bin/env bash
# Checks the Debian packages the build needs; prints the missing ones in one
# line and fails. With --install (as root) installs them instead.
set -u
missing=()
need_cmd() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_file() { [ -e "$1" ] || missing+=("$2"); }
need_cmd cmake cmake
need_cmd g++ g++
need_cmd make make
need_cmd pkg-config pkg-config
need_cmd clang++ clang
need_file /usr/include/gtest/gtest.h libgtest-dev
need_file /usr/include/gmock/gmock.h libgmock-dev
need_file /usr/include/benchmark/benchmark.h libbenchmark-dev
pkg-config --exists ncursesw 2>/dev/null || missing+=(libncurses-dev)
ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 || missing+=(libclang-rt-dev)
for m in dbfread:python3-dbfread dbf:python3-dbf; do /usr/bin/python3 -c "import ${m%%:*}" 2>/dev/null || missing+=("${m#*:}"); done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "${1:-}" = "--install" ] && [ "$(id -u)" = 0 ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null && exit 0
fi
echo "Paquets Debian manquants : ${missing[*]} (installez-les : sudo apt-get install ${missing[*]})" >&2
exit 1
