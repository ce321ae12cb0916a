#!/usr/bin/env python3
# A folder without guides: once the box that says so is closed and the
# terminal given back, one line on standard error says how to name a
# folder of guides.
#   no_guide_test.py PROGRAM
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from on_pty import Session, closing_words, fail, run_cases  # noqa: E402

ENTER = b"\r"
ABOUT = "Quillor  -  version".encode()
NO_GUIDE = "Aucun 'Norton Guide' trouvé...".encode()
ADVICE = "quillor : aucun guide (*.NG) trouvé ; pour lire les guides d'un dossier : quillor DOSSIER\r\n".encode()


def no_guide(program, folder):
    # Neither the empty folder it is run in nor its own holds a guide.
    empty = os.path.join(folder, "vide")
    os.mkdir(empty)
    session = Session(program, empty, env={"HOME": folder})
    try:
        if not session.wait_for(ABOUT):
            return fail("pas d'écran")
        session.send(ENTER)
        if not session.wait_for(NO_GUIDE):
            return fail("la boîte « Aucun 'Norton Guide' trouvé » n'est pas montrée")
        session.send(ENTER)
        said = closing_words(session, 0, "dossier sans guide")
        if ADVICE not in said:
            fail("la ligne de conseil manque après l'écran rendu : %r" % said[-200:])
    finally:
        session.close()


run_cases(sys.argv[1], [no_guide], "dossier sans guide : la ligne de conseil suit l'écran rendu")
