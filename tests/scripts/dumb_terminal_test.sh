#!/usr/bin/env bash
# A terminal that cannot place the cursor (TERM=dumb) is refused before the
# screen is taken: one French line, exit code 1, nothing else written.
#   dumb_terminal_test.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/lib.sh"

# `script` gives the program a pseudo-terminal of its own; its output is
# everything the program wrote there, standard error included.
env TERM=dumb HOME="$tmp/home" \
  timeout 5 script -qec "$program" /dev/null </dev/null >"$tmp/out" 2>"$tmp/err"
code=$?
[ "$code" = 1 ] || fail "code $code au lieu de 1"
want="quillor : Terminal inadapté (TERM=dumb) : il faut un terminal plein écran."
[ "$(tr -d '\r' <"$tmp/out")" = "$want" ] || fail "le terminal reçoit : $(od -c "$tmp/out" | head -5)"

finish "terminal sans adressage du curseur refusé"
