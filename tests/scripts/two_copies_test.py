#!/usr/bin/env python3
# Two copies of the program in the same program directory, each on a
# pseudo-terminal of its own: while the first edits a note, the second
# starts without an error box and its manager says the notes are open in
# the other copy; once the first has left its manager, the second opens
# it. Then "Stopper l'opération" on a damaged notes table at start-up ends
# the program with exit code 1 and one line saying why.
#   two_copies_test.py PROGRAM MAKE_DEMO
import fcntl
import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from on_pty import Session, closing_words, fail, run_cases  # noqa: E402

ENTER = b"\r"
F10 = b"\x1b[21~"
DOWN = b"\x1b[B"
CTRL_END = b"\x1b[1;5F"
ESC = b"\x1b"
ABOUT = "Quillor  -  version".encode()
FINDER = "Chemin = ".encode()
MANAGER = "Nouveau".encode()
ELSEWHERE = "Les Post-It sont ouverts dans une autre copie".encode()


def keys(session, *sequence):
    # One key at a time, as typed: the decoder takes a burst of escape
    # sequences apart all the same, but a screen change may come between.
    for key in sequence:
        session.send(key)
        time.sleep(0.05)


def open_manager(session):
    """Fichier > Post-It (from the finder or a guide)."""
    keys(session, F10, DOWN, DOWN, DOWN, ENTER)


def free(path):
    """Whether no program holds the table's lock."""
    with open(path, "rb") as table:
        try:
            fcntl.flock(table, fcntl.LOCK_EX | fcntl.LOCK_NB)
        except BlockingIOError:
            return False
        fcntl.flock(table, fcntl.LOCK_UN)
        return True


def let_go(path, seconds=10):
    """Waits until no program holds the table's lock any more."""
    end = time.time() + seconds
    while not free(path):
        if time.time() > end:
            return False
        time.sleep(0.05)
    return True


def to_finder(session):
    if not session.wait_for(ABOUT):
        return False
    session.send(ENTER)
    return session.wait_for(FINDER)


def two_copies(program, folder):
    subprocess.run([sys.argv[2], folder], check=True, stdout=subprocess.DEVNULL)
    first = Session(program, folder)
    second = None
    try:
        if not to_finder(first):
            return fail("la première copie n'arrive pas à la liste des guides")
        open_manager(first)
        if not first.wait_for(MANAGER):
            return fail("la première copie n'ouvre pas ses Post-It")
        keys(first, ENTER)  # "Nouveau": a title, the date, then the memo
        first.send(b"essai")
        keys(first, ENTER, ENTER)
        first.send(b"texte")
        time.sleep(0.3)
        if free(os.path.join(folder, "POSTIT.DBF")):
            return fail("la première copie ne tient pas ses Post-It pendant l'édition d'une note")
        second = Session(program, folder)
        if not to_finder(second):
            fail("la seconde copie n'arrive pas à la liste des guides")
        if b"Erreur !" in second.output or "partage".encode() in second.output:
            fail("la seconde copie montre une erreur au démarrage")
        open_manager(second)
        if not second.wait_for(ELSEWHERE):
            return fail("le gestionnaire de la seconde copie ne dit pas que les Post-It sont ouverts ailleurs")
        keys(second, ENTER)
        keys(first, CTRL_END, ESC)  # the note kept, the manager left
        if not let_go(os.path.join(folder, "POSTIT.DBF")):
            fail("la première copie garde les Post-It après être sortie du gestionnaire")
        second.mark()
        open_manager(second)
        if not second.wait_for(MANAGER):
            fail("la seconde copie n'ouvre pas les Post-It une fois la première sortie")
    finally:
        for session in (first, second):
            if session:
                session.signal(signal.SIGTERM)
                session.finish()
                session.close()


def stop_at_start(program, folder):
    for name in ("POSTIT.DBF", "POSTIT.DBT"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    with open(os.path.join(folder, "POSTIT.DBF"), "wb") as f:
        f.write(b"\x03\x7c\x03\x09" + b"\xff" * 20)
    with open(os.path.join(folder, "POSTIT.DBT"), "wb") as f:
        f.write(b"\0" * 512)
    session = Session(program, folder)
    try:
        if not session.wait_for(ABOUT):
            return fail("pas d'écran")
        session.send(ENTER)
        if not session.wait_for(b"CHOISISSEZ UNE ACTION"):
            return fail("pas de boîte d'erreur pour POSTIT.DBF abîmé")
        session.send(b"s")
        said = closing_words(session, 1, "« Stopper » au démarrage")
        line = ("quillor : arrêt du programme : l'opération a été stoppée après une erreur "
                "sur le fichier « POSTIT.DBF ».\r\n").encode()
        if line not in said:
            fail("la ligne d'explication manque après l'écran rendu : %r" % said[-200:])
    finally:
        session.close()


run_cases(sys.argv[1], [two_copies, stop_at_start], "deux copies côte à côte, et « Stopper » au démarrage")
