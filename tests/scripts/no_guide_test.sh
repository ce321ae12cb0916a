#!/usr/bin/env bash
# A folder without guides: once the box is closed and the terminal given
# back, one line on standard error says how to name a folder of guides.
#   no_guide_test.sh PROGRAM
set -u
program=$1
source "$(dirname "$0")/lib.sh"

# A copy of the program in a folder of its own, run in an empty folder:
# neither holds a guide.
mkdir -p "$tmp/bin" "$tmp/vide" "$tmp/home"
cp "$program" "$tmp/bin/quillor"
# Enter, again and again, closes the about box and then the box that says
# no guide was found; `script` gives the program a terminal of 80 x 25,
# and its output is everything written there, standard error included.
(
  for _ in $(seq 100); do
    printf '\r'
    sleep 0.2
  done
) | (cd "$tmp/vide" && env TERM=xterm HOME="$tmp/home" \
  timeout 20 script -qec "stty rows 25 cols 80; '$tmp/bin/quillor'; echo \"code=\$?\"" /dev/null >"$tmp/out" 2>"$tmp/err")
tr -d '\r' <"$tmp/out" >"$tmp/text"
grep -q "Aucun 'Norton Guide' trouvé" "$tmp/text" || fail "la boîte « Aucun 'Norton Guide' trouvé » n'a pas été montrée"
grep -q 'code=0$' "$tmp/text" || fail "le programme ne s'est pas terminé avec le code 0 : $(tail -c 300 "$tmp/text" | od -c | tail -5)"
# What follows the terminal's return to its normal screen (rmcup), less
# the terminal's own settings.
after=$(awk 'BEGIN { RS = "\033\\[\\?1049l" } { last = $0 } END { printf "%s", last }' "$tmp/text" |
  sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\x1b[>=]//g' | grep -v '^code=' | sed '/^$/d')
want="quillor : aucun guide (*.NG) trouvé ; pour lire les guides d'un dossier : quillor DOSSIER"
[ "$after" = "$want" ] || fail "après l'écran, le terminal reçoit : $(printf '%s' "$after" | od -c | head -5)"

finish "dossier sans guide : la ligne de conseil suit l'écran rendu"
