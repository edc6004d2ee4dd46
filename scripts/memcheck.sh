#!/usr/bin/env bash
# One session of the real program under valgrind's memcheck, on a private Xvfb display
# driven by xdotool as a user would: type a person, save, select the row, remove it,
# make each command refuse once, then close the window. Fails unless no byte is
# definitely or indirectly lost from the program's own code and memcheck found no error
# in it. Known reports about Qt's and the system's libraries are suppressed in
# scripts/memcheck.supp (each explained there); any other report of theirs is listed
# but does not fail the run. (A block the program loses shows as its own; what hangs
# from it is listed as indirectly lost beneath, wherever it was allocated.)
# The report is kept in build/memcheck/.
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ "${1:-}" != --on-display ]]; then
    cmake --preset default >/dev/null
    cmake --build --preset default --target Tarvi_Quenda
    mkdir -p build/memcheck
    exec xvfb-run -a -s "$(<scripts/lib/xvfb-screen)" "$0" --on-display
fi

program="$(realpath build/default/src/Tarvi_Quenda)"
out=build/memcheck
rm -f "$out"/memcheck.xml "$out"/memcheck.log

# Valgrind makes every step slow; each wait below is generous.
wait_secs=120

fail() {
    echo "memcheck: $*" >&2
    [[ -n "${pid:-}" ]] && kill "$pid" 2>/dev/null
    exit 1
}

QT_QPA_PLATFORM=xcb QT_QPA_PLATFORMTHEME='' LANG=C.UTF-8 \
    valgrind --tool=memcheck --leak-check=full --show-leak-kinds=definite,indirect \
    --errors-for-leak-kinds=definite,indirect --num-callers=50 --child-silent-after-fork=yes \
    --suppressions=scripts/memcheck.supp --xml=yes --xml-file="$out/memcheck.xml" \
    --log-file="$out/memcheck.log" "$program" &
pid=$!

win=$(timeout "$wait_secs" xdotool search --sync --onlyvisible --name '^Tarvi - Quenda$' | head -1) ||
    fail "the main window did not appear"

# The layout is given at 96 pixels per inch; the window scales it to the screen.
read -r width height < <(xdotool getwindowgeometry "$win" | awk '/Geometry/ {sub("x", " ", $2); print $2}')
at() { echo $(($1 * width / 673)) $(($2 * height / 199)); }

wait_focus() {
    local until=$((SECONDS + wait_secs))
    while [[ "$(xdotool getwindowfocus 2>/dev/null)" != "$1" ]]; do
        ((SECONDS < until)) || fail "window $1 did not get the keyboard"
        sleep 0.2
    done
}
click() {
    wait_focus "$win"
    # shellcheck disable=SC2046
    xdotool mousemove --window "$win" $(at "$1" "$2") click 1
}
keys() { wait_focus "$win"; xdotool key --delay 40 "$@"; }
type_text() { wait_focus "$win"; xdotool type --delay 40 "$1"; }

# Every box carries the application title; the user answers it with Enter.
answer_box() {
    local box
    box=$(timeout "$wait_secs" xdotool search --sync --onlyvisible --name '^Tarvi_quenda$' | head -1) ||
        fail "no box after: $1"
    wait_focus "$box"
    xdotool key Return
    local until=$((SECONDS + wait_secs))
    while xdotool search --onlyvisible --name '^Tarvi_quenda$' >/dev/null; do
        ((SECONDS < until)) || fail "the box after \"$1\" did not close"
        sleep 0.2
    done
}
no_box() {
    sleep 5
    if xdotool search --onlyvisible --name '^Tarvi_quenda$' >/dev/null; then
        fail "a box came after: $1"
    fi
}

# No window manager hands out the keyboard on this display; a user's first click would.
xdotool windowfocus "$win"
wait_focus "$win"
click 189 31 # eNome
type_text "Ana Souza"
keys Tab
type_text "123456789012"
keys Tab
type_text "12251990" # the C locale reads month first
click 215 172 # Salvar
answer_box "saving Ana Souza"

click 440 43 # the first row of the list
click 296 172 # Remover
no_box "removing the selected row"
click 296 172
answer_box "Remover with nothing selected"

click 215 172
answer_box "Salvar with every field empty"

click 104 58 # eCPF
keys Tab
type_text "2512"
keys Tab
answer_box "leaving the date without its year"
keys Escape

# WM_DELETE_WINDOW, as the close box sends it: xdotool's windowclose would destroy the
# window under the program instead.
python3 - "$win" <<'EOF' || fail "could not ask the window to close"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

d = x.XOpenDisplay(None)
ev = Event()
ev.client.type = 33  # ClientMessage
ev.client.window = int(sys.argv[1])
ev.client.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
ev.client.format = 32
ev.client.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, ev.client.window, 0, 0, ctypes.byref(ev))
x.XFlush(d)
x.XCloseDisplay(d)
EOF

status=0
timeout 600 tail --pid="$pid" -f /dev/null || fail "the program did not end after its window closed"
wait "$pid" || status=$?
unset pid
((status == 0)) || fail "the program ended with status $status (see $out/memcheck.log)"

python3 - "$out/memcheck.xml" "$program" <<'EOF'
import sys
import xml.etree.ElementTree as ET

report, program = sys.argv[1], sys.argv[2]
# Frames of the program's binary that stand beneath nearly everything: start-up and
# the event dispatch. Below them alone, a leak or an error is the toolkit's.
BENEATH = ("main", "TApplication::Run()", "TApplication::notify(QObject*, QEvent*)")
LEAKS = ("Leak_DefinitelyLost", "Leak_IndirectlyLost")

own, other = [], []
for error in ET.parse(report).getroot().iter("error"):
    kind = error.findtext("kind")
    if kind.startswith("Leak_") and kind not in LEAKS:
        continue
    frames = error.find("stack").findall("frame")
    ours = [f for f in frames
            if f.findtext("obj") == program and (f.findtext("fn") or "") not in BENEATH]
    what = error.findtext("what") or error.find("xwhat").findtext("text")
    lost = int(error.find("xwhat").findtext("leakedbytes")) if kind in LEAKS else 0
    where = " <- ".join((f.findtext("fn") or f.findtext("obj") or "?") for f in frames[:8])
    (own if ours else other).append((lost, kind, what, where))

for lost, kind, what, where in other:
    print(f"memcheck: allocated outside the program's code: {what}\n    {where}")
for lost, kind, what, where in own:
    print(f"memcheck: THE PROGRAM'S: {what}\n    {where}")
print(f"memcheck: {sum(l for l, *_ in own)} bytes definitely or indirectly lost and "
      f"{sum(1 for l, k, *_ in own if k not in LEAKS)} other errors from the program's own code; "
      f"{len(other)} unsuppressed reports from other code")
sys.exit(1 if own else 0)
EOF
