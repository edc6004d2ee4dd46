#!/usr/bin/env bash
# Pictures of the program on Wayland alone, with the title bars Qt draws there: the main
# window, and the box "Informe o nome." over it. Taken under weston's X11 back end inside
# Xvfb (a headless compositor has no picture of its screen to give), from Xvfb's own
# frame buffer, and cropped to the windows.
#   tools/wayland-screenshots.sh <Tarvi_Quenda> <folder>
set -euo pipefail
program="$(realpath "$1")"
out="$(realpath "$2")"
here="$(cd "$(dirname "$0")" && pwd)"
for tool in Xvfb weston xdotool; do
    command -v "$tool" >/dev/null || { echo "$tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done

runtime="$(mktemp -d)"
chmod 700 "$runtime"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    cp "$runtime/program.log" /tmp/p20/program.log; rm -rf "$runtime"
}
trap cleanup EXIT
export XDG_RUNTIME_DIR="$runtime"
unset WAYLAND_DISPLAY

# -fbdir: Xvfb keeps its screen in a file (XWD), read below.
Xvfb -displayfd 3 -fbdir "$runtime" -screen 0 1100x660x24 -nolisten tcp \
    3>"$runtime/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 200); do [ -s "$runtime/display" ] && break; sleep 0.05; done
[ -s "$runtime/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$runtime/display")"

# A plain background and no animations, so that a picture shows the windows as drawn.
cat >"$runtime/weston.ini" <<'INI'
[core]
idle-time=0
[shell]
background-color=0xff5a7fa8
panel-position=none
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
weston --config="$runtime/weston.ini" --backend=x11-backend.so --width=1024 --height=600 \
    --socket=tarvi-shot >"$runtime/weston.log" 2>&1 &
pids+=($!)
for _ in $(seq 200); do [ -S "$runtime/tarvi-shot" ] && break; sleep 0.05; done
[ -S "$runtime/tarvi-shot" ] || { cat "$runtime/weston.log" >&2; exit 1; }

# weston draws its own pointer where the X pointer was last on its window: parked in the
# corner, where the arrow points off the screen and the crop leaves it out.
xdotool mousemove 1023 599
# The program's protocol log tells when its window has drawn its first frame.
WAYLAND_DISPLAY=tarvi-shot QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1 QT_QPA_PLATFORMTHEME= \
    "$program" 2>"$runtime/program.log" &
pids+=($!)
drawn() { grep -c 'wl_surface@[0-9]*\.commit()' "$runtime/program.log" || true; }
for _ in $(seq 200); do [ "$(drawn)" -ge 2 ] && break; sleep 0.05; done
sleep 1
shot() { /usr/bin/python3 "$here/xwd-crop.py" "$runtime/Xvfb_screen0" 1024x600 "$out/$1"; }
shot wayland-main-window.png

# The keyboard reaches weston's window on Xvfb, the one under the pointer. The first field
# has the focus, three Tabs reach "Salvar", and Space presses it with the fields empty.
xdotool key --delay 80 Tab Tab Tab space
sleep 1.5
shot wayland-message-box.png
