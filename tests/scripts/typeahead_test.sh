#!/usr/bin/env bash
# Keys typed ahead on a real terminal reach the screens they were typed for:
# the whole program on a pseudo-terminal, a new Post-It typed in one burst
# before any of its screens is up (the menu, the manager, the card), then
# the same with the first memo line typed half a second after the title.
# (Keys that come while the program is busy between two key waits are the
# terminal test's: KeysTypedDuringScreenChangesAreAllKept.)
#   typeahead_test.sh PROGRAM MAKE_DEMO
set -u
program=$1
make_demo=$2
source "$(dirname "$0")/lib.sh"

# The program in a folder of its own, which is where it keeps its notes.
mkdir "$tmp/prog" "$tmp/guides"
cp "$program" "$tmp/prog/quillor"
"$make_demo" "$tmp/guides" >/dev/null || fail "les guides de démonstration ne s'écrivent pas"
guide=JARDIN.NG
[ -f "$tmp/guides/$guide" ] || fail "pas de guide $guide parmi les guides de démonstration"

# new_note GAP: the about box, F10, Post-It, Nouveau, a title and Enter,
# then GAP seconds later the date kept with Enter and two memo lines,
# Ctrl+W; Escape leaves the manager, Ctrl-Q the program. Gives the notes
# stored, one per line: title|memo (line ends as \n).
new_note() {
  rm -f "$tmp/prog/POSTIT."*
  /usr/bin/python3 - "$tmp/prog/quillor" "$tmp/guides" "$guide" "$1" <<'EOF'
import os, pty, select, sys, time
program, folder, guide, gap = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
pid, fd = pty.fork()
if pid == 0:
    os.chdir(folder)
    os.environ["TERM"] = "xterm-256color"
    os.environ["LINES"], os.environ["COLUMNS"] = "25", "80"
    os.execv(program, [program, guide])
seen = b""
def read_for(seconds):
    global seen
    end = time.time() + seconds
    while time.time() < end:
        if select.select([fd], [], [], 0.02)[0]:
            try:
                seen += os.read(fd, 65536)
            except OSError:
                return
def wait_for(text, seconds=10):
    end = time.time() + seconds
    while text.encode() not in seen and time.time() < end:
        read_for(0.05)
wait_for("propos")  # the about box is up: nothing else has been drawn yet
os.write(fd, b"\r" + b"\x1b[21~" + b"\x1b[B" * 3 + b"\r" + b"\r" + b"essai\r")
read_for(gap)
os.write(fd, b"\r" + b"premiere ligne\r" + b"seconde ligne\r" + b"\x17")
read_for(1.0)
os.write(fd, b"\x1b")
read_for(0.5)
os.write(fd, b"\x11")
read_for(1.0)
os.waitpid(pid, 0)
EOF
  /usr/bin/python3 -c '
import sys, dbfread
for r in dbfread.DBF(sys.argv[1]):
    print(r["TITRE"].strip() + "|" + r["CONTENU"].replace("\r\n", "\\n"))' "$tmp/prog/POSTIT.DBF" 2>&1
}

want='ESSAI|premiere ligne\nseconde ligne\n'
for gap in 0 0.5; do
  got=$(new_note "$gap")
  [ "$got" = "$want" ] || fail "frappe en avance (pause de $gap s) : « $got » au lieu de « $want »"
done

finish "touches tapées en avance gardées"
