#!/usr/bin/env python3
"""The real program as a blind user hears it: Orca, the desktop's screen reader, reads
it while the keyboard walks it, and what Orca speaks at each step is compared with what
that step must say.

    test_orca.py <path to Tarvi_Quenda>

Run it under an X server inside a D-Bus session with the accessibility bus
(tests/accessibility/atspi-session.sh). It starts a window manager (openbox), a speech
server (speech-dispatcher, with espeak-ng writing its sound nowhere) and Orca with
settings of its own, all in private home and XDG directories, then the program, and
drives it with xdotool. Orca's debug file gives what it spoke: its "SPEECH OUTPUT" lines.

TARVI_ORCA_DEBUG=<file> keeps a copy of Orca's debug file, which also tells the events
Orca received and what it read of each object.
"""

import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

from atspi_common import application, find, wait_for, xdo  # noqa: E402

warnings.filterwarnings("ignore", category=DeprecationWarning)

TITLE = "Tarvi - Quenda"
TOOLS = {
    "openbox": "openbox",
    "xdotool": "xdotool",
    "orca": "orca",
    "speech-dispatcher": "speech-dispatcher",
    "espeak-ng": "espeak-ng",
}
# Once a step has said what it must, anything more it says comes within this time.
SETTLE = 1.0
# How long a step may take to say it, on a loaded machine.
STEP_TIMEOUT = 15.0

# The text spoken, then the voice: "SPEECH OUTPUT: 'CPF text.'{'established': ...}", a
# key's echo with a space before the voice.
SPEECH = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?(?:\{.*\})?$")


def normalised(utterance):
    """What a listener hears, without what does not change it: case, punctuation that is
    not read, and runs of spaces."""
    text = utterance.lower()
    text = re.sub(r"[.,;:!?\"]", " ", text)
    return " ".join(text.split())


class Session:
    """The speech server, the window manager and Orca, each in the private directories of
    one run."""

    def __init__(self):
        missing = [package for tool, package in TOOLS.items() if not shutil.which(tool)]
        if missing:
            raise SystemExit("missing: " + ", ".join(missing) + " (scripts/deps.sh installs them)")
        self.root = tempfile.mkdtemp(prefix="tarvi-orca-")
        self.processes = []
        home = os.path.join(self.root, "home")
        dirs = {
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_STATE_HOME": os.path.join(home, ".local", "state"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "runtime"),
        }
        for path in dirs.values():
            os.makedirs(path, mode=0o700, exist_ok=True)
        self.env = dict(os.environ, **dirs, LANG="C.UTF-8")
        self.env.pop("LC_ALL", None)
        # Qt turns its bridge on by itself once a screen reader runs, as on a desktop.
        self.env.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
        self.env.pop("QT_ACCESSIBILITY", None)
        # libao, under espeak-ng, plays into nothing.
        with open(os.path.join(home, ".libao"), "w") as f:
            f.write("default_driver=null\n")
        self.debug = os.path.join(self.root, "orca-debug.txt")
        try:
            self._speech_server(dirs["XDG_CONFIG_HOME"])
            self._no_key_repeat()
            self._window_manager()
            self._orca()
        except BaseException:
            # A helper that did not come up must not leave the others running.
            self.stop()
            raise

    def start(self, args, env=None, **kwargs):
        proc = subprocess.Popen(args, env=env or self.env, stdin=subprocess.DEVNULL,
                                start_new_session=True, **kwargs)
        self.processes.append(proc)
        return proc

    def _speech_server(self, config):
        conf = os.path.join(config, "speech-dispatcher")
        os.makedirs(os.path.join(conf, "modules"), exist_ok=True)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write('AddModule "espeak-null" "sd_generic" "espeak-null.conf"\n'
                    'DefaultModule espeak-null\n'
                    'AudioOutputMethod "libao"\n'
                    'LogLevel 1\n')
        with open(os.path.join(conf, "modules", "espeak-null.conf"), "w") as f:
            f.write("GenericExecuteSynth \"printf %s \\'$DATA\\' | espeak-ng -w /dev/null --stdin\"\n"
                    'GenericCmdDependency "espeak-ng"\n'
                    'GenericLanguage "en" "en" "utf-8"\n'
                    'AddVoice "en" "MALE1" "en"\n')
        self.speechd = self.start(["speech-dispatcher", "--run-single", "--timeout", "0",
                                   "--config-dir", conf],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        socket = os.path.join(self.env["XDG_RUNTIME_DIR"], "speech-dispatcher", "speechd.sock")
        wait_for(lambda: os.path.exists(socket), "the speech server's socket", 15)

    @staticmethod
    def _no_key_repeat():
        # On a loaded machine xdotool can be held up between a key's press and its
        # release long enough for the server to repeat the key: one Tab would move twice.
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XAutoRepeatOff.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(None)
        if not display:
            raise SystemExit("cannot open the X display " + os.environ.get("DISPLAY", ""))
        x11.XAutoRepeatOff(display)
        x11.XCloseDisplay(display)

    def _window_manager(self):
        # openbox runs its start-up command once it manages the screen.
        ready = os.path.join(self.root, "wm-ready")
        self.start(["openbox", "--startup", "touch " + ready],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: os.path.exists(ready), "openbox", 15)

    def _orca(self):
        settings = os.path.join(self.root, "orca")
        os.makedirs(settings)
        # Orca runs this at start: each line of its debug file reaches the file whole and
        # at once, so that a step's speech can be read as it comes.
        with open(os.path.join(settings, "orca-customizations.py"), "w") as f:
            f.write("from orca import debug\n"
                    "debug.debugFile.reconfigure(line_buffering=True)\n")
        self.start(["orca", "-u", settings, "--debug-file=" + self.debug],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_for(lambda: "Startup complete" in read(self.debug), "Orca to start", 30)

    def stop(self):
        keep = os.environ.get("TARVI_ORCA_DEBUG")
        if keep and os.path.exists(self.debug):
            shutil.copyfile(self.debug, keep)
        for proc in reversed(self.processes):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
        for proc in reversed(self.processes):
            try:
                proc.wait(timeout=5)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
        shutil.rmtree(self.root, ignore_errors=True)


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except FileNotFoundError:
        return ""


class Listener:
    """Orca's speech, read from its debug file from where the last step left off."""

    def __init__(self, path):
        self.path = path
        self.offset = 0

    def new_lines(self):
        with open(self.path, encoding="utf-8", errors="replace") as f:
            f.seek(self.offset)
            text = f.read()
        # Only whole lines; a line being written is read next time.
        end = text.rfind("\n") + 1
        self.offset += len(text[:end].encode("utf-8"))
        return text[:end].splitlines()

    def skip(self):
        self.new_lines()

    def utterances(self, expected):
        """What Orca speaks from now on: until the expected utterances have come and then
        nothing more for a while, or until the step's time runs out."""
        heard = []
        deadline = time.monotonic() + STEP_TIMEOUT
        quiet_since = time.monotonic()
        while time.monotonic() < deadline:
            got = [m.group(1) for m in map(SPEECH.search, self.new_lines()) if m]
            if got:
                heard += got
                quiet_since = time.monotonic()
            elif matches(heard, expected) and time.monotonic() - quiet_since >= SETTLE:
                break
            time.sleep(0.05)
        return heard


def matches(heard, expected):
    """Whether the utterances heard are the expected ones, in order and nothing else; a
    pattern that starts with "?" may be left out."""
    said = "".join(normalised(u) + " | " for u in heard if normalised(u))
    whole = "".join(f"(?:{p[1:]} \\| )?" if p.startswith("?") else f"{p} \\| " for p in expected)
    return re.fullmatch(whole, said) is not None


def typed(text):
    """The echo of each key as Orca speaks it: a capital after the Shift that makes it."""
    echo = []
    for c in text:
        if c.isupper():
            echo.append("left shift")
        echo.append("space" if c == " " else re.escape(c.lower()))
    return echo


# The walk: what the user does, and what Orca must say for it, one pattern an utterance,
# in order and nothing else; a pattern that starts with "?" may be left out. Keys are
# echoed first (Shift+Tab as "left shift"). Orca presents the window and the panel around
# a field when the focus comes back to the window or moves into another panel.
WINDOW = [r"tarvi - quenda frame", r"cadastro panel"]
# Coming back from a box, Orca names the window again only when the window's activation
# reaches it before the focus does, which varies from run to run; the focused control
# must be named either way.
BACK_FROM_BOX = ["?" + w for w in WINDOW]
# The date field's description: the field's whole name, and the order of the parts.
DATE_ORDER = r"data de nascimento dia/mês/ano"
# Leaving a field whose text was selected: Qt takes the selection away as the focus goes.
UNSELECTED = r"?text unselected"


def selected_first(value):
    """Qt 6.4 reports the selection a field's focus-in makes before it reports the focus,
    and Orca reads the selected text as it comes: the value, then the field. Not yet
    mended; it may go, but the field's name and its whole value must follow."""
    return [rf"?{value}", r"?selected"]


# A digit typed into the empty date field and taken back with Undo, as a user who
# mistyped it does. Orca echoes the key and reads nothing of the digit going; that the
# field took the undo shows in the date the next steps type and save whole.
UNDO_IN_THE_DATE = [
    ("a digit typed into the date", ("type", "7"), [r"7"]),
    ("the digit undone", ("key", "ctrl+z"), [r"left control"]),
]

FIRST_ROW = [r"1", r"maria souza", r"12345678901", r"25/12/1990"]
SECOND_ROW = [r"2", r"ana lima", r"98765432100", r"01/02/1980"]
NOT_SELECTED = r"não selecionado"

# The word at the end of the typed name, by word navigation (Ctrl+Left, Ctrl+Right): each
# time Orca asks for the word at the end, where the caret stood or now stands. Once the
# program never answered there, and Orca and the program both fell silent.
WORD_AT_THE_END = [
    ("Ctrl+Left to the last word of the name", ("key", "ctrl+Left"), [r"left control", r"souza"]),
    ("Ctrl+Right back to the end of the name", ("key", "ctrl+Right"),
     [r"left control", r"souza"]),
]

WALK = [
    ("first focus", ("start",), WINDOW + [r"nome text"]),
    ("Tab into CPF", ("key", "Tab"), [r"tab", r"cpf text"]),
    ("Tab into the empty date", ("key", "Tab"), [r"tab", r"dt nasc text", DATE_ORDER]),
    ("Tab to Salvar", ("key", "Tab"), [r"tab", UNSELECTED, r"salvar push button"]),
    ("Tab to Remover", ("key", "Tab"), [r"tab", r"remover push button"]),
    ("Tab into the empty list", ("key", "Tab"),
     [r"tab", r"consulta panel", r"consulta", r"table with 0 rows 4 columns"]),
    ("Shift+Tab to Remover", ("key", "shift+Tab"),
     [r"left shift", r"cadastro panel", r"remover push button"]),
    ("Shift+Tab to Salvar", ("key", "shift+Tab"), [r"left shift", r"salvar push button"]),
    ("Salvar with an empty name", ("key", "space"),
     [r"space", r"alert tarvi_quenda", r"informe o nome", r"ok push button"]),
    ("the box closed", ("key", "Return"), [r"return"] + BACK_FROM_BOX + [r"nome text"]),
    ("the name typed", ("type", "Maria Souza"), typed("Maria Souza")),
    *WORD_AT_THE_END,
    ("Tab into CPF again", ("key", "Tab"), [r"tab", UNSELECTED, r"cpf text"]),
    ("the CPF typed", ("type", "12345678901"), typed("12345678901")),
    ("Shift+Tab to the typed name", ("key", "shift+Tab"),
     [r"left shift", *selected_first("maria souza"), r"nome text", r"maria souza selected"]),
    ("Tab to the typed CPF", ("key", "Tab"),
     [r"tab", UNSELECTED, *selected_first("12345678901"), r"cpf text",
      r"12345678901 selected"]),
    ("Tab into the date again", ("key", "Tab"), [r"tab", UNSELECTED, r"dt nasc text", DATE_ORDER]),
    *UNDO_IN_THE_DATE,
    ("the first digit of the date", ("type", "2"), [r"2"]),
    ("the rest of the date", ("type", "5121990"), typed("5121990")),
    ("Shift+Tab from the typed date", ("key", "shift+Tab"),
     [r"left shift", *selected_first("12345678901"), r"cpf text", r"12345678901 selected"]),
    ("Tab to the typed date", ("key", "Tab"),
     [r"tab", UNSELECTED, *selected_first("25/12/1990"), r"dt nasc text",
      r"25/12/1990 selected", DATE_ORDER]),
    ("Tab to Salvar to save", ("key", "Tab"), [r"tab", UNSELECTED, r"salvar push button"]),
    ("the person saved", ("key", "space"),
     [r"space", r"alert tarvi_quenda", r"cadastro realizado com sucesso", r"ok push button"]),
    ("the success box closed", ("key", "Return"), [r"return"] + BACK_FROM_BOX + [r"salvar push button"]),
    ("Shift+Tab to the cleared date", ("key", "shift+Tab"),
     [r"left shift", r"dt nasc text", DATE_ORDER]),
    ("Shift+Tab to the cleared CPF", ("key", "shift+Tab"),
     [r"left shift", UNSELECTED, r"cpf text"]),
    ("Shift+Tab to the cleared name", ("key", "shift+Tab"), [r"left shift", r"nome text"]),
    ("a second name", ("type", "Ana Lima"), typed("Ana Lima")),
    ("Tab to a second CPF", ("key", "Tab"), [r"tab", UNSELECTED, r"cpf text"]),
    ("a second CPF", ("type", "98765432100"), typed("98765432100")),
    ("Tab to a second date", ("key", "Tab"), [r"tab", UNSELECTED, r"dt nasc text", DATE_ORDER]),
    ("a second date", ("type", "01021980"), typed("01021980")),
    ("Tab to Salvar for the second", ("key", "Tab"), [r"tab", UNSELECTED, r"salvar push button"]),
    ("the second person saved", ("key", "space"),
     [r"space", r"alert tarvi_quenda", r"cadastro realizado com sucesso", r"ok push button"]),
    ("the second box closed", ("key", "Return"), [r"return"] + BACK_FROM_BOX + [r"salvar push button"]),
    ("Tab to Remover with nothing selected", ("key", "Tab"), [r"tab", r"remover push button"]),
    ("Remover with nothing selected", ("key", "space"),
     [r"space", r"alert tarvi_quenda", r"selecione um registro", r"ok push button"]),
    ("the Remover box closed", ("key", "Return"),
     [r"return"] + BACK_FROM_BOX + [r"remover push button"]),
    # The list was never clicked: its first row is current, not selected.
    ("Tab into the list", ("key", "Tab"),
     [r"tab", r"consulta panel", r"consulta", r"table with 2 rows 4 columns"] + FIRST_ROW
     + [NOT_SELECTED]),
    # Down moves the current row and selects it.
    ("Down to the second row", ("key", "Down"), SECOND_ROW),
    # The clicked row is selected: read without "não selecionado". Orca moves its focus on
    # the press itself and often reads nothing of the click, so where-am-I (keypad Enter,
    # echoed as "return") is what must read the row as selected.
    ("the first row clicked", ("click", 0), ["?" + w for w in FIRST_ROW]),
    ("where am I, on the clicked row", ("key", "KP_Enter"),
     [r"return", r"table", r"nome", r"table cell", r"maria souza", r"column 2 of 4 row 1 of 2"]),
]

def main():
    program = sys.argv[1]
    # Stopped from outside (a time limit), the session still takes its processes down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped"))
    session = Session()
    failures = []
    proc = None
    try:
        listener = Listener(session.debug)
        listener.skip()
        for name, action, expected in WALK:
            if action[0] == "start":
                # Dates written day first, as in Brazil.
                proc = session.start([program], env=dict(session.env, QT_QPA_PLATFORM="xcb",
                                                         LC_TIME="pt_BR.UTF-8"))
                app = wait_for(lambda: application(proc.pid), "the program on the accessibility bus")
                frame = wait_for(lambda: find(app, Atspi.Role.FRAME, TITLE), "the main window")
            elif action[0] == "key":
                xdo("key", "--clearmodifiers", "--delay", "300", *action[1].split())
            elif action[0] == "type":
                xdo("type", "--delay", "120", action[1])
            elif action[0] == "click":
                table = find(frame, Atspi.Role.TABLE, "Consulta")
                cell = table.get_table_iface().get_accessible_at(action[1], 1)
                box = cell.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                xdo("mousemove", str(box.x + box.width // 2), str(box.y + box.height // 2),
                    "click", "1")
            heard = listener.utterances(expected)
            ok = matches(heard, expected)
            print(("ok      " if ok else "FAILED  ") + name, flush=True)
            for u in heard:
                print("            said: " + u, flush=True)
            if not ok:
                print("            must: " + " | ".join(expected), flush=True)
                failures.append(name)
    finally:
        session.stop()
    if failures:
        raise SystemExit(f"{len(failures)} step(s) did not say what they must: " + ", ".join(failures))


if __name__ == "__main__":
    main()
