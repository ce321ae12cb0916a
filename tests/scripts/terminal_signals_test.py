#!/usr/bin/env python3
# The program on a pseudo-terminal under signals sent from outside: a storm
# of SIGTERM gives the terminal back whole before the end, and a stop gives
# it back until the program goes on, which then takes it again and repaints
# the whole screen.
#   terminal_signals_test.py PROGRAM
import os
import signal
import sys
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from on_pty import Session, fail, given_back, run_cases  # noqa: E402

TITLE = "Quillor  -  version".encode()
STORM_ROUNDS = 6

def storm(program, folder):
    for round_number in range(STORM_ROUNDS):
        session = Session(program, folder)
        try:
            if not session.wait_for(TITLE):
                return fail("pas d'écran au tour %d" % round_number)
            session.mark()
            for _ in range(50):
                if not session.signal(signal.SIGTERM):
                    break
            status = session.finish()
            if not (os.WIFSIGNALED(status) and os.WTERMSIG(status) == signal.SIGTERM):
                fail("tour %d : fin %#x au lieu de SIGTERM" % (round_number, status))
            wrong = given_back(session)
            if wrong:
                fail("tour %d : terminal rendu abîmé (%s)" % (round_number, ", ".join(wrong)))
        finally:
            session.close()


def stop_and_go_on(program, folder):
    session = Session(program, folder)
    try:
        if not session.wait_for(TITLE):
            return fail("pas d'écran")
        session.mark()
        session.signal(signal.SIGTSTP)
        if not session.wait_state("T"):
            return fail("SIGTSTP n'a pas arrêté le programme (état %r)" % session.state())
        session.mark()
        wrong = given_back(session)
        if wrong:
            fail("arrêté, le terminal reste pris (%s)" % ", ".join(wrong))
        session.signal(signal.SIGCONT)
        if not session.wait_for(b"\x1b[?1049h", 5):
            fail("repris, l'écran alterne n'est pas repris")
        if not session.wait_for(TITLE, 5):
            fail("repris, l'écran n'est pas redessiné en entier")
        if session.modes()[3] & termios.ICANON:
            fail("repris, le terminal n'est pas remis en mode brut")
        # Still answering keys: Enter closes the box and the screen changes.
        session.mark()
        session.send(b"\r")
        if not session.wait_for(b"\x1b[", 5):
            fail("repris, le programme ne répond plus aux touches")
        session.signal(signal.SIGTERM)
        session.finish()
        wrong = given_back(session)
        if wrong:
            fail("après la reprise, le terminal rendu abîmé (%s)" % ", ".join(wrong))
    finally:
        session.close()


run_cases(sys.argv[1], [storm, stop_and_go_on], "terminal rendu après une rafale de signaux et pendant un arrêt")
