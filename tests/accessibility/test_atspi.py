#!/usr/bin/env python3
"""The real program read through AT-SPI, the way a screen reader (Orca) reads it.

    test_atspi.py <path to Tarvi_Quenda>

Run it under an X server inside a D-Bus session with the accessibility bus
(tests/accessibility/atspi-session.sh). Saves go through the window's own controls: the
name set through the text interface (a 1 MiB name among them), the CPF and the date typed
with xdotool, "Salvar" and the box's "OK" pressed through their actions. Then the list is
read: its rows, its header texts, the selected row after a click, and the focused object
after Tab.
"""

import os
import shutil
import subprocess
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_common import application, children, find, wait_for, xdo  # noqa: E402

# The per-interface getters are what Debian 12's bindings offer; newer ones call them old.
warnings.filterwarnings("ignore", category=DeprecationWarning)

TITLE = "Tarvi - Quenda"
HUGE = "N" + "\u00e3o" * (1024 * 1024 // 2)  # one MiB of UTF-16, surrogate-free
failures = []


def check(ok, what):
    print(("ok      " if ok else "FAILED  ") + what, flush=True)
    if not ok:
        failures.append(what)


def box_answered(app):
    """Presses OK on the message box the program shows, and returns its text."""
    box = wait_for(lambda: next((c for c in children(app)
                                 if c.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)), None),
                   "the message box")
    text = " ".join(filter(None, (l.get_name() for l in [find(box, Atspi.Role.LABEL)])))
    ok = wait_for(lambda: find(box, Atspi.Role.PUSH_BUTTON, "OK"), "the box's OK button")
    ok.get_action_iface().do_action(0)
    wait_for(lambda: all(c.get_role() not in (Atspi.Role.DIALOG, Atspi.Role.ALERT)
                         for c in children(app)), "the box to close")
    return text


def check_cpf_limit(nome, cpf):
    """An assistive tool's writes to the CPF field are the user's input: held to its limit of
    11 characters, as typing and pasting are. The name field has no limit."""
    twenty = "ABCDEFGHIJKLMNOPQRST"
    edit = cpf.get_editable_text_iface()

    def cpf_text():
        return cpf.get_text_iface().get_text(0, -1)

    edit.set_text_contents("12345678901")
    check(cpf_text() == "12345678901", f"SetTextContents at the limit ({cpf_text()!r})")
    edit.set_text_contents(twenty)
    check(cpf_text() == twenty[:11], f"SetTextContents past the limit is cut ({cpf_text()!r})")
    edit.set_text_contents("123")
    edit.insert_text(3, twenty, len(twenty))
    check(cpf_text() == "123" + twenty[:8], f"InsertText past the limit is cut ({cpf_text()!r})")
    edit.insert_text(0, "9", 1)
    check(cpf_text() == "123" + twenty[:8], f"InsertText into a full field ({cpf_text()!r})")
    # PasteText takes the program's clipboard, which the name field's CopyText fills.
    nome.get_editable_text_iface().set_text_contents(twenty)
    check(nome.get_text_iface().get_text(0, -1) == twenty, "the name field takes 20 characters")
    nome.get_editable_text_iface().copy_text(0, len(twenty))
    edit.set_text_contents("123")
    edit.paste_text(3)
    check(cpf_text() == "123" + twenty[:8], f"PasteText past the limit is cut ({cpf_text()!r})")
    nome.get_editable_text_iface().copy_text(0, 8)
    edit.set_text_contents("123")
    edit.paste_text(0)
    check(cpf_text() == twenty[:8] + "123", f"PasteText up to the limit ({cpf_text()!r})")
    edit.set_text_contents("")
    nome.get_editable_text_iface().set_text_contents("")


def box_text(box):
    """The texts of the box's labels, its message among them."""
    def labels(obj, depth=0):
        if obj is None or depth > 6:
            return []
        own = [obj.get_name()] if obj.get_role() == Atspi.Role.LABEL and obj.get_name() else []
        return own + [t for c in children(obj) for t in labels(c, depth + 1)]
    return " ".join(labels(box))


def open_box(app):
    return wait_for(lambda: next((c for c in children(app)
                                  if c.get_role() in (Atspi.Role.DIALOG, Atspi.Role.ALERT)), None),
                    "a message box")


def close_box(app, box):
    ok = wait_for(lambda: find(box, Atspi.Role.PUSH_BUTTON, "OK"), "the box's OK button")
    ok.get_action_iface().do_action(0)
    wait_for(lambda: all(c.get_role() not in (Atspi.Role.DIALOG, Atspi.Role.ALERT)
                         for c in children(app)), "the box to close")


def check_date_left_by_grab_focus(app, frame, window, table):
    """The date field, edited with its year incomplete, left by an assistive tool's focus
    move: the field's own box, the focus kept, and the visit going on as after a Tab."""
    invalid = "Invalid input value.  Use escape key to abandon changes."
    nome = find(frame, name="Nome")
    date = find(frame, name="Dt. nasc.")
    salvar = find(frame, Atspi.Role.PUSH_BUTTON, "Salvar")
    check(date is not None, "the date field is found by its name")
    if date is None:
        return
    rows = table.get_table_iface().get_n_rows()
    entry = date.get_text_iface().get_text(0, -1)
    check("_" not in entry, f"the date field holds a loaded row's date ('{entry}')")
    xdo("windowfocus", "--sync", window)
    date.get_component_iface().grab_focus()
    wait_for(lambda: date.get_state_set().contains(Atspi.StateType.FOCUSED), "focus in the date")
    xdo("type", "--delay", "20", "2512")
    wait_for(lambda: date.get_text_iface().get_text(0, -1).startswith("25/12/"), "the typed digits")

    nome.get_component_iface().grab_focus()
    box = open_box(app)
    text = box_text(box)
    check(text == invalid, f"GrabFocus on the name shows the field's box ('{text}')")
    close_box(app, box)
    wait_for(lambda: date.get_state_set().contains(Atspi.StateType.FOCUSED),
             "the focus back in the date field")
    check(not nome.get_state_set().contains(Atspi.StateType.FOCUSED),
          "the name field is left without the focus")
    typed = date.get_text_iface().get_text(0, -1)
    check(typed.startswith("25/12/") and not any(c.isdigit() for c in typed[6:]),
          f"the date field keeps what was typed ('{typed}')")

    # A click on Salvar is still the field's to refuse: the command does not run.
    ext = salvar.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
    xdo("mousemove", str(ext.x + ext.width // 2), str(ext.y + ext.height // 2), "click", "1")
    box = open_box(app)
    text = box_text(box)
    check(text == invalid, f"a click on Salvar then shows the field's box ('{text}')")
    close_box(app, box)
    wait_for(lambda: date.get_state_set().contains(Atspi.StateType.FOCUSED),
             "the focus back in the date field after the click")

    # Esc goes back to what the field held when the focus came in, unedited.
    xdo("key", "Escape")
    wait_for(lambda: not date.get_text_iface().get_text(0, -1).startswith("25/12/"),
             "Esc to put back a content")
    restored = date.get_text_iface().get_text(0, -1)
    check(restored == entry, f"Esc restores the entry content ('{restored}', was '{entry}')")
    salvar.get_action_iface().do_action(0)
    box = open_box(app)
    text = box_text(box)
    close_box(app, box)
    check(text == "Cadastro realizado com sucesso!", f"Salvar then saves ('{text}')")
    after = table.get_table_iface().get_n_rows()
    check(after == rows + 1, f"one row more ({rows} before, {after} after)")


def check_word_at_the_end(window, nome):
    """The word and the sentence at the end of a typed name, where the caret stands after
    typing and where a screen reader asks for the word it says: once the program never
    answered there, and from then on answered nothing at all."""
    xdo("windowfocus", "--sync", window)
    nome.get_component_iface().grab_focus()
    wait_for(lambda: nome.get_state_set().contains(Atspi.StateType.FOCUSED), "focus in the name")
    xdo("type", "--delay", "20", "Maria Souza")
    text = nome.get_text_iface()
    wait_for(lambda: text.get_text(0, -1) == "Maria Souza", "the typed name")
    length = text.get_character_count()
    caret = text.get_caret_offset()
    check(caret == length, f"the caret at the end of the typed name ({caret} of {length})")

    def answer(call):
        started = time.monotonic()
        try:
            r = call()
            got = (r.content, r.start_offset, r.end_offset)
        except gi.repository.GLib.Error as e:
            got = e.message
        return got, time.monotonic() - started

    boundary = Atspi.TextBoundaryType
    granularity = Atspi.TextGranularity
    for offset, where in ((-1, "-1"), (length, "the length"), (caret, "the caret")):
        for name, call, expected in (
                ("GetTextAtOffset WORD_START",
                 lambda: text.get_text_at_offset(offset, boundary.WORD_START), ("Souza", 6, 11)),
                ("GetTextAtOffset SENTENCE_START",
                 lambda: text.get_text_at_offset(offset, boundary.SENTENCE_START),
                 ("Maria Souza", 0, 11))):
            got, took = answer(call)
            check(got == expected, f"{name} at {where}: {got} in {took:.1f} s")
            if took > 5:
                return  # the program no longer answers: every later call would wait as long
        # Qt 6.4's bridge has no GetStringAtOffset: the call must still come back at once,
        # with the last word if a Qt answers it.
        got, took = answer(lambda: text.get_string_at_offset(offset, granularity.WORD))
        check(took < 5 and (isinstance(got, str) or got == ("Souza", 6, 11)),
              f"GetStringAtOffset WORD at {where}: {got} in {took:.1f} s")
    check(nome.get_name() == "Nome" and text.get_text(0, -1) == "Maria Souza",
          "the program still answers after them")
    nome.get_editable_text_iface().set_text_contents("")

def main():
    program = sys.argv[1]
    if not shutil.which("xdotool"):
        raise SystemExit("xdotool is not installed")
    env = dict(os.environ, QT_QPA_PLATFORM="xcb")
    proc = subprocess.Popen([program], env=env)
    try:
        app = wait_for(lambda: application(proc.pid), "the program on the accessibility bus")
        frame = wait_for(lambda: find(app, Atspi.Role.FRAME, TITLE), "the main window")
        check(frame.get_name() == TITLE, "the main window is a frame named by its caption")
        window = subprocess.run(["xdotool", "search", "--sync", "--name", TITLE],
                                capture_output=True, text=True, timeout=20).stdout.split()[0]
        xdo("windowfocus", "--sync", window)

        nome = find(frame, name="Nome")
        cpf = find(frame, name="CPF")
        salvar = find(frame, Atspi.Role.PUSH_BUTTON, "Salvar")
        table = find(frame, Atspi.Role.TABLE, "Consulta")
        check(None not in (nome, cpf, salvar), "the fields and Salvar are found by their names")
        check(table is not None, "the list is a table named Consulta")
        if table is None or None in (nome, cpf, salvar):
            return

        # Days and months that read as dates in either order, whatever the locale.
        people = [("Ana Souza", "111", "01021990"), (HUGE, "222", "02031980"),
                  ("Bia", "333", "03041970")]
        for name, number, date in people:
            nome.get_editable_text_iface().set_text_contents(name)
            cpf.get_component_iface().grab_focus()
            wait_for(lambda: cpf.get_state_set().contains(Atspi.StateType.FOCUSED), "focus in CPF")
            xdo("type", "--delay", "20", number)
            xdo("key", "Tab")
            xdo("type", "--delay", "20", date)
            salvar.get_action_iface().do_action(0)
            box_answered(app)

        t = table.get_table_iface()
        check(t.get_n_rows() == 3, f"three rows ({t.get_n_rows()})")
        check(t.get_n_columns() == 4, "four columns")
        headers = [t.get_column_description(c) for c in range(t.get_n_columns())]
        check(headers == ["Código", "Nome", "CPF", "Dt. nasc."], f"header texts {headers}")
        first = [t.get_accessible_at(0, c).get_name() for c in range(4)]
        check(first[:3] == ["1", "Ana Souza", "111"] and "1990" in first[3], f"first row {first}")
        huge = t.get_accessible_at(1, 1).get_name()
        check(huge == HUGE, f"the 1 MiB name reads back whole ({len(huge)} of {len(HUGE)} characters)")

        # A click on the third row, where the screen shows it.
        cell = t.get_accessible_at(2, 1)
        box = cell.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
        xdo("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2), "click", "1")
        wait_for(lambda: t.is_row_selected(2), "the clicked row to be selected")
        check(list(t.get_selected_rows()) == [2], f"selected rows {list(t.get_selected_rows())}")
        check(nome.get_text_iface().get_text(0, -1) == "Bia", "the click loaded the row")

        # Into the list from the button before it: the focus is the list or its current
        # cell, never an unnamed part.
        find(frame, Atspi.Role.PUSH_BUTTON, "Remover").get_component_iface().grab_focus()
        xdo("key", "Tab")

        def focused():
            if table.get_state_set().contains(Atspi.StateType.FOCUSED):
                for c in range(4):
                    cell = t.get_accessible_at(2, c)
                    if cell.get_state_set().contains(Atspi.StateType.FOCUSED):
                        return cell
                return table
            return None

        target = wait_for(focused, "the focus in the list")
        check(bool(target.get_name()), f"the focused object has a name ({target.get_role_name()} "
                                       f"'{target.get_name()[:20]}')")

        check_date_left_by_grab_focus(app, frame, window, table)
        check_cpf_limit(nome, cpf)
        check_word_at_the_end(window, nome)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
    if failures:
        raise SystemExit(f"{len(failures)} check(s) failed")


if __name__ == "__main__":
    main()
