#!/usr/bin/env bash
# Runs a command as a desktop session with a screen reader would: an X server of its own
# (Xvfb, on a display number it picks itself), a private D-Bus session, the accessibility
# bus on it, and Qt's bridge switched on without waiting for a screen reader to ask.
#   atspi-session.sh <command> [args...]
set -euo pipefail

if [ -z "${TARVI_ATSPI_INNER:-}" ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)" >&2; exit 1; }
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
    tmp="$(mktemp -d)"
    # -displayfd: the server takes the first free display and writes its number when it
    # accepts connections, so parallel runs cannot collide on one.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
    xvfb=$!
    trap 'kill "$xvfb" 2>/dev/null || true; rm -rf "$tmp"' EXIT
    for _ in $(seq 200); do
        [ -s "$tmp/display" ] && break
        kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start" >&2; exit 1; }
        sleep 0.05
    done
    [ -s "$tmp/display" ] || { echo "Xvfb gave no display" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$tmp/display")"
    TARVI_ATSPI_INNER=1 dbus-run-session -- "$0" "$@"
    exit $?
fi

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi-bus-launcher is missing (package at-spi2-core)" >&2; exit 1; }
"$launcher" --launch-immediately &
bus=$!
trap 'kill "$bus" 2>/dev/null || true' EXIT
# The bus answers once the launcher has registered its name on the session bus.
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
"$@"
