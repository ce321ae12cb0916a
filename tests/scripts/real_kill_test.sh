#!/usr/bin/env bash
# The real program killed (SIGKILL, by strace's fault injection) at its
# renames, erasures, syncs and file writes while it sorts the Post-It notes,
# then started again as a user would: every note is still there once,
# none is marked deleted, and no work file is left.
# The same for the first F1 of a run, which merges the delivered pages of a
# newer version into an older help table holding a personal text.
#   real_kill_test.sh PROGRAM MAKE_DEMO MAKE_HELP PAGES_DIR
# Skipped (code 77) where strace, tmux or python3-dbfread is missing.
set -u
program=$1
make_demo=$2
make_help=$3
pages=$4
source "$(dirname "$0")/lib.sh"

for tool in strace tmux; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool est absent : le programme n'est pas tué pour de vrai"; exit 77; }
done
/usr/bin/python3 -c "import dbfread" 2>/dev/null || { echo "python3-dbfread est absent"; exit 77; }

# The program in a folder of its own, which keeps its tables beside it.
mkdir -p "$tmp/bin" "$tmp/guides" "$tmp/home"
cp "$program" "$tmp/bin/quillor"
"$make_demo" "$tmp/guides" >/dev/null || { echo "les guides de démonstration n'ont pu être écrits" >&2; exit 1; }
socket="quillor-kill-$$"
T() { tmux -L "$socket" "$@" 2>/dev/null; }
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$tmp"' EXIT

screen() { T capture-pane -p 2>/dev/null; }
running() { T has-session -t q 2>/dev/null; }
# wait_for TEXT: until the screen shows TEXT (false after 10 s or once the
# program is gone).
wait_for() {
  for _ in $(seq 200); do
    screen | grep -qF -- "$1" && return 0
    running || return 1
    sleep 0.05
  done
  return 1
}
wait_end() {
  for _ in $(seq 200); do
    running || return 0
    sleep 0.05
  done
  T kill-server 2>/dev/null
  return 1
}
# start [WRAPPER...]: the program on an 80 x 25 terminal in the guides' folder.
start() {
  T kill-server 2>/dev/null
  T new-session -d -s q -x 80 -y 25 -c "$tmp/guides" \
    "env HOME=$tmp/home TERM=xterm-256color $* $tmp/bin/quillor"
}
# Through the about box (and the reminder of the day's notes) to the
# Post-It manager, from the finder.
to_manager() {
  wait_for "A propos" && T send-keys Enter || return 1
  wait_for "Ouvrir..." || { screen | grep -qF "Post-it a la date" && T send-keys Enter && wait_for "Ouvrir..."; } || return 1
  T send-keys F10 && sleep 0.1 && T send-keys Down Down Down Enter
  wait_for "Permet de créer"
}
leave() { T send-keys Escape && sleep 0.1 && T send-keys C-q; wait_end; }

# Four notes, dated apart, typed as a user would.
start
to_manager || fail "le gestionnaire de Post-It ne s'ouvre pas : $(screen)"
for note in "radis 150226 semer" "navets 010226 eclaircir" "choux 200226 planter" "poireaux 050226 butter"; do
  set -- $note
  T send-keys Enter && wait_for "Taper votre titre" || fail "Nouveau : $(screen)"
  T send-keys "$1" Enter "$2" && wait_for "Taper votre texte" && T send-keys "$3" C-w
  wait_for "Permet de créer" || fail "la note $1 : $(screen)"
done
leave || fail "le programme ne se termine pas"
[ -f "$tmp/bin/POSTIT.DBF" ] || { fail "POSTIT.DBF n'a pas été écrit"; finish ""; }
mkdir "$tmp/start" && cp "$tmp/bin/"POSTIT.* "$tmp/start/"

titles() {
  /usr/bin/python3 - "$tmp/bin/POSTIT.DBF" <<'EOF'
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=False)
if t.deleted:
    print("MARQUÉES", len(t.deleted))
print(" ".join(sorted(r["TITRE"].strip() for r in t.records)))
EOF
}
want=$(titles)
[ "$want" = "CHOUX NAVETS POIREAUX RADIS" ] || fail "les quatre notes : $want"

# How many of each call the sort makes, then a kill at each of them.
sort_notes() {
  to_manager || return 1
  T send-keys T && sleep 0.1 && T send-keys Enter
  wait_for "Permet de créer" || return 1
  leave
}
count=$tmp/calls
rm -f "$tmp/bin/"POSTIT.* && cp "$tmp/start/"* "$tmp/bin/"
start strace -f -qq -o "$count" -e trace=rename,renameat2,unlink,unlinkat,fsync,fdatasync,ftruncate,pwrite64
sort_notes || fail "le tri sans interruption : $(screen)"
# kill_each WRITE_STEP SET_UP LAUNCH ACTION AGAIN STATE FOLDER KEPT: for
# each call of the counting run (one file write in WRITE_STEP), SET_UP the
# files, LAUNCH the program under strace killing it at that call and play
# ACTION; then LAUNCH it again and play AGAIN, as the user starting over.
# STATE must then say what it said after the action ran whole ($want), and
# FOLDER hold no file but those KEPT (a regular expression).
kill_each() {
  local write_step=$1 set_up=$2 launch=$3 action=$4 again=$5 state=$6 folder=$7 kept=$8 call n step when got left
  kills=0
  points=""
  for call in rename renameat2 unlink unlinkat fsync fdatasync ftruncate pwrite64; do
    n=$(grep -c "\b$call(" "$count")
    [ "$n" = 0 ] || points="$points $call:$n"
    step=1
    [ "$call" = pwrite64 ] && step=$write_step
    for when in $(seq 1 "$step" "$n"); do
      $set_up
      $launch strace -f -qq -o /dev/null -e trace="$call" -e inject="$call:signal=KILL:when=$when"
      $action
      wait_end
      kills=$((kills + 1))
      $launch
      $again || fail "$call n°$when : le programme relancé ne va pas au bout : $(screen)"
      got=$($state 2>&1)
      [ "$got" = "$want" ] || fail "$call n°$when : devenu « $got » au lieu de « $want »"
      left=$(cd "$folder" && ls | grep -vE "$kept")
      [ -z "$left" ] || fail "$call n°$when : fichiers restés : $left"
    done
  done
}
notes_start() { rm -f "$tmp/bin/"* && cp "$program" "$tmp/bin/quillor" && cp "$tmp/start/"* "$tmp/bin/"; }
reopen_notes() { to_manager && leave; }
kill_each 1 notes_start start sort_notes reopen_notes titles "$tmp/bin" '^(quillor|POSTIT\.DBF|POSTIT\.DBT|HELP.*|ERREUR\.LOG)$'
[ "$kills" -gt 10 ] || fail "seulement $kills points d'arrêt"
sorted="tri des Post-It tué en $kills points ($points)"

# ---- The help merge -------------------------------------------------------------------------
# The program installed: its delivered help in share/quillor, the user's
# own files in $XDG_DATA_HOME/quillor. His table comes from an older
# version, one page short, and holds a personal text of his.
inst=$tmp/inst
own=$tmp/data/quillor
mkdir -p "$inst/bin" "$inst/share/quillor" "$own" "$tmp/old_pages" "$tmp/old" "$tmp/new"
cp "$program" "$inst/bin/quillor"
cp "$pages"/*.txt "$tmp/old_pages/" && rm "$tmp/old_pages/calendrier.txt"
"$make_help" "$tmp/old_pages" "$tmp/old" && "$make_help" "$pages" "$tmp/new" || { fail "make_help"; finish ""; }
start_installed() {
  T kill-server
  T new-session -d -s q -x 80 -y 25 -c "$tmp/guides" \
    "env HOME=$tmp/home XDG_DATA_HOME=$tmp/data TERM=xterm-256color $* $inst/bin/quillor"
}
# F1 on the finder, the help window left, the program left.
f1_and_leave() {
  wait_for "A propos" && T send-keys Enter || return 1
  wait_for "Ouvrir..." || { screen | grep -qF "Post-it a la date" && T send-keys Enter && wait_for "Ouvrir..."; } || return 1
  T send-keys F1
  wait_for "A I D E" || return 1
  T send-keys q && wait_for "Ouvrir..." && T send-keys C-q
  wait_end
}
cp "$tmp/old/"* "$inst/share/quillor/"
start_installed
wait_for "A propos" && T send-keys Enter && wait_for "Ouvrir..." && T send-keys F1 && wait_for "A I D E" &&
  T send-keys m && sleep 0.2 && T send-keys "Ma note a moi" F5 && sleep 0.2 && T send-keys Enter &&
  sleep 0.2 && T send-keys q && wait_for "Ouvrir..." && T send-keys C-q
wait_end
help_state() {
  /usr/bin/python3 - "$own/HELP.DBF" <<'EOF2'
import sys, dbfread
t = dbfread.DBF(sys.argv[1], load=True, ignore_missing_memofile=False)
if t.deleted:
    print("MARQUÉES", len(t.deleted))
mine = sum(1 for r in t.records if "Ma note a moi" in (r["PERSO"] or ""))
blank = sum(1 for r in t.records if not r["INDEX"].strip() and not r["STANDARD"] and not r["PERSO"])
print(len(t.records), "pages,", mine, "texte à lui,", blank, "vides")
EOF2
}
old_state=$(help_state)
case "$old_state" in *" 1 texte à lui, 0 vides") ;; *) fail "sa table de départ : $old_state" ;; esac
mkdir "$tmp/help_start" && cp "$own/"* "$tmp/help_start/"
cp "$tmp/new/"* "$inst/share/quillor/"
start_installed strace -f -qq -o "$count" -e trace=rename,renameat2,unlink,unlinkat,fsync,fdatasync,ftruncate,pwrite64
f1_and_leave || fail "la fusion sans interruption : $(screen)"
want=$(help_state)
[ "$want" != "$old_state" ] || fail "la fusion n'a rien changé : $want"
help_start() { rm -rf "$own" && mkdir -p "$own" && cp "$tmp/help_start/"* "$own/"; }
# One file write in fifteen: the merge writes every record.
kill_each 15 help_start start_installed f1_and_leave f1_and_leave help_state "$own" \
  '^(HELP\.DBF|HELP\.DBT|HELPIND\.NTX|HELPREF\.NTX|POSTIT\.DBF|POSTIT\.DBT)$'
[ "$kills" -gt 10 ] || fail "seulement $kills points d'arrêt de la fusion"
finish "$sorted, fusion de l'aide tuée en $kills points ($points) : rien de perdu, rien de resté"
