#!/usr/bin/env bash
# Runs a command as a client of GNOME's compositor, mutter, run headless on a 1280 x 800
# virtual monitor, in a session of its own: a private runtime directory (where the
# compositor's sockets and XWayland's authority file go), a private D-Bus session, and
# optionally the accessibility bus on it.
#   wayland-session.sh [--no-x11] [--atspi] <command> [args...]
# With XWayland (the default) the command finds DISPLAY, XAUTHORITY and WAYLAND_DISPLAY
# set by mutter; with --no-x11 there is no X server and DISPLAY is unset. The command is
# started by mutter itself once it is ready, and mutter ends with it: 0 when the command
# succeeded, non-zero otherwise.
set -euo pipefail

if [ -z "${TARVI_WAYLAND_INNER:-}" ]; then
    x11=1
    atspi=0
    while [ $# -gt 0 ]; do
        case "$1" in
        --no-x11) x11=0; shift ;;
        --atspi) atspi=1; shift ;;
        *) break ;;
        esac
    done
    [ $# -gt 0 ] || { echo "usage: $0 [--no-x11] [--atspi] <command> [args...]" >&2; exit 2; }
    command -v mutter >/dev/null || { echo "mutter is missing (package mutter)" >&2; exit 1; }
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
    if [ "$x11" = 1 ]; then
        command -v Xwayland >/dev/null || { echo "Xwayland is missing (package xwayland)" >&2; exit 1; }
        # mutter starts XWayland only where the X sockets' directory is the usual
        # world-writable one; a directory made by hand with the umask's mode stops it.
        if [ ! -d /tmp/.X11-unix ] || [ "$(stat -c %a /tmp/.X11-unix)" != 1777 ]; then
            mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix || {
                echo "/tmp/.X11-unix must be mode 1777 for XWayland" >&2
                exit 1
            }
        fi
    fi
    runtime="$(mktemp -d)"
    chmod 700 "$runtime"
    trap 'rm -rf "$runtime"' EXIT
    status=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u XAUTHORITY XDG_RUNTIME_DIR="$runtime" \
        TARVI_WAYLAND_INNER=1 TARVI_WAYLAND_X11="$x11" TARVI_WAYLAND_ATSPI="$atspi" \
        dbus-run-session -- "$0" "$@" || status=$?
    exit "$status"
fi

mutter_pid=""
bus=""
cleanup() {
    [ -n "$mutter_pid" ] && kill "$mutter_pid" 2>/dev/null
    [ -n "$bus" ] && kill "$bus" 2>/dev/null
    return 0
}
trap cleanup EXIT
trap 'exit 143' TERM INT

if [ "$TARVI_WAYLAND_ATSPI" = 1 ]; then
    launcher=/usr/libexec/at-spi-bus-launcher
    [ -x "$launcher" ] || { echo "at-spi-bus-launcher is missing (package at-spi2-core)" >&2; exit 1; }
    "$launcher" --launch-immediately &
    bus=$!
    # The bus answers once the launcher has registered its name on the session bus.
    for _ in $(seq 100); do
        dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
            org.a11y.Bus.GetAddress >/dev/null 2>&1 && break
        sleep 0.1
    done
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
fi

options=(--wayland --headless --virtual-monitor 1280x800 --wayland-display=tarvi-wayland)
[ "$TARVI_WAYLAND_X11" = 1 ] || options+=(--no-x11)
# mutter's own messages (no session manager, colord or locale service here) say nothing
# about the test; they go to a file that is shown only when mutter fails.
log="$XDG_RUNTIME_DIR/mutter.log"
mutter "${options[@]}" -- "$@" 2>"$log" &
mutter_pid=$!
status=0
wait "$mutter_pid" || status=$?
mutter_pid=""
if [ "$status" != 0 ]; then
    echo "mutter ended with status $status; its log:" >&2
    cat "$log" >&2
fi
exit "$status"
