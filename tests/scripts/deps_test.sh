#!/usr/bin/env bash
# The set-up script without installing anything: with every command of the
# run set at hand it is silent; with one missing, a user who may not
# install gets one line naming the apt-get command. The commands come from
# a folder of links, so the machine's own packages are left alone.
#   deps_test.sh SOURCE_FOLDER
set -u
deps=$1/scripts/deps.sh
source "$(dirname "$0")/lib.sh"

# A user who is not root, even when the test runs as root.
as_user=()
[ "$(id -u)" = 0 ] && as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)

# Runs deps.sh with only the named commands on its PATH.
with_commands() {
  local bin=$tmp/bin-$RANDOM
  mkdir "$bin"
  chmod 755 "$bin"
  for c in bash env id awk printf mktemp rm tail "$@"; do ln -s "$(command -v "$c")" "$bin/$c"; done
  cp "$deps" "$tmp/deps.sh"
  chmod 644 "$tmp/deps.sh"
  "${as_user[@]}" env PATH="$bin" HOME="$tmp" bash "$tmp/deps.sh" run >"$tmp/out" 2>"$tmp/err" </dev/null
  code=$?
}

with_commands g++ cmake make pkg-config
[ "$code" = 0 ] || fail "tout est là : code $code ($(cat "$tmp/err"))"
[ ! -s "$tmp/out" ] && [ ! -s "$tmp/err" ] || fail "tout est là, et pourtant : $(cat "$tmp/out" "$tmp/err")"

with_commands g++ make pkg-config
[ "$code" = 1 ] || fail "cmake absent : code $code"
[ "$(cat "$tmp/err")" = "Paquets Debian manquants ; installez-les avec : sudo apt-get install cmake" ] ||
  fail "cmake absent : « $(cat "$tmp/err") »"
[ ! -s "$tmp/out" ] || fail "cmake absent : sortie standard « $(cat "$tmp/out") »"

with_commands g++ cmake make
[ "$(cat "$tmp/err")" = "Paquets Debian manquants ; installez-les avec : sudo apt-get install pkg-config libncurses-dev" ] ||
  fail "pkg-config absent : « $(cat "$tmp/err") »"

finish "mise en place vérifiée"
