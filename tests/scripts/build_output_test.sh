#!/usr/bin/env bash
# What the run command shows of a build: the compiler's and linker's
# diagnostics and one closing line, never progress lines whose file names
# hold "error" or "warning".
#   build_output_test.sh SOURCE_FOLDER
set -u
scripts=$1/scripts
source "$(dirname "$0")/lib.sh"

# A small project of its own, built three ways by the same script.
project() {
  rm -rf "$tmp/src" "$tmp/build"
  mkdir -p "$tmp/src"
  cat >"$tmp/src/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(essai LANGUAGES CXX)
add_compile_options(-Wall)
add_executable(essai error.cpp warning_text.cpp)
CMAKE
  printf '%s\n' "$1" >"$tmp/src/error.cpp"
  printf '%s\n' "int warning_text() { return 0; }" >"$tmp/src/warning_text.cpp"
  cmake -S "$tmp/src" -B "$tmp/build" >/dev/null 2>&1 || fail "configuration du projet d'essai"
  bash "$scripts/build.sh" "$tmp/build" essai >"$tmp/out" 2>"$tmp/err"
  code=$?
}

project 'int main() { return 0; }'
[ "$code" = 0 ] || fail "une construction réussie donne le code $code"
[ "$(cat "$tmp/out")" = "Construction terminée (essai)." ] || fail "une construction réussie affiche : $(cat "$tmp/out")"
[ ! -s "$tmp/err" ] || fail "une construction réussie écrit : $(cat "$tmp/err")"
grep -q "error.cpp.o" "$tmp/build/construction.log" || fail "le journal ne garde pas la sortie complète"

project 'int main() { int unused; return 0; }'
[ "$code" = 0 ] || fail "un avertissement donne le code $code"
grep -q "error.cpp:1:[0-9]*: warning: unused variable" "$tmp/out" || fail "l'avertissement n'est pas montré : $(cat "$tmp/out")"
[ "$(wc -l <"$tmp/out")" = 2 ] || fail "un avertissement, puis la ligne de fin, rien d'autre : $(cat "$tmp/out")"

project 'int main() { return absent; }'
[ "$code" = 1 ] || fail "une erreur donne le code $code"
grep -q "error.cpp:1:[0-9]*: error: .absent. was not declared" "$tmp/out" || fail "l'erreur n'est pas montrée : $(cat "$tmp/out")"
if grep -q "Building\|\*\*\*" "$tmp/out"; then fail "des lignes de progression sont montrées : $(cat "$tmp/out")"; fi
[ "$(cat "$tmp/err")" = "La construction a échoué ; sa sortie complète est dans $tmp/build/construction.log." ] ||
  fail "une erreur se termine par : $(cat "$tmp/err")"

project 'void absent(); int main() { absent(); return 0; }'
[ "$code" = 1 ] || fail "une erreur de liaison donne le code $code"
grep -q "undefined reference to .absent()." "$tmp/out" || fail "l'erreur de liaison n'est pas montrée : $(cat "$tmp/out")"

finish "sortie de construction vérifiée"
