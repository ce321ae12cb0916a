#!/usr/bin/env bash
# Installs the Debian packages the build needs and says nothing when all are
# there.
#   bash scripts/deps.sh run    building and running the program
#   bash scripts/deps.sh test   that, and what the tests, benchmarks and fuzz
#                               targets need
# As root it installs them with apt-get, otherwise with sudo when sudo needs
# no password; otherwise it stops with one line naming the command to type.
set -u
need="${1:-run}"
missing=()
need_cmd() { command -v "$1" >/dev/null 2>&1 || missing+=("$2"); }
need_file() { [ -e "$1" ] || missing+=("$2"); }
need_python() { /usr/bin/python3 -c "import $1" >/dev/null 2>&1 || missing+=("$2"); }

need_cmd g++ g++
need_cmd cmake cmake
need_cmd make make
need_cmd pkg-config pkg-config
pkg-config --exists ncursesw 2>/dev/null || missing+=(libncurses-dev)
if [ "$need" = test ]; then
  need_file /usr/include/gtest/gtest.h libgtest-dev
  need_file /usr/include/gmock/gmock.h libgmock-dev
  need_file /usr/include/benchmark/benchmark.h libbenchmark-dev
  need_cmd clang++ clang
  # The layout check and the tidy build.
  need_cmd clang-format clang-format
  need_cmd clang-tidy clang-tidy
  compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null || missing+=(libclang-rt-dev)
  # The table tests read the tables back with two Python readers.
  need_python dbfread python3-dbfread
  need_python dbf python3-dbf
  # The install test renders the man page and builds the Debian package.
  need_cmd groff groff-base
  need_cmd dpkg-shlibdeps dpkg-dev
  need_cmd file file
  # It then has lintian check the package.
  need_cmd lintian lintian
  # The terminal test tries the colours of a direct-colour terminal, whose
  # description is not among the basic ones.
  need_file /usr/share/terminfo/x/xterm-direct ncurses-term
  # The real program is killed by strace's fault injection on a tmux terminal.
  need_cmd strace strace
  need_cmd tmux tmux
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# One package may stand for two checks (pkg-config and ncursesw).
mapfile -t missing < <(printf '%s\n' "${missing[@]}" | awk '!seen[$0]++')
command_line="apt-get install ${missing[*]}"
as_root=()
if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    as_root=(sudo -n)
  else
    echo "Paquets Debian manquants ; installez-les avec : sudo $command_line" >&2
    exit 1
  fi
fi
if ! command -v apt-get >/dev/null 2>&1; then
  echo "Paquets Debian manquants (apt-get est absent) : ${missing[*]}" >&2
  exit 1
fi
echo "Installation des paquets Debian manquants : ${missing[*]}"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
if ! { "${as_root[@]}" apt-get update -qq &&
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"; } >"$log" 2>&1; then
  tail -n 20 "$log" >&2
  echo "L'installation a échoué ; essayez vous-même : sudo $command_line" >&2
  exit 1
fi
