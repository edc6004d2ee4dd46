#!/usr/bin/env bash
# Runs a command as a desktop session with a screen reader would: an X server of its own
# (Xvfb, on a display number it picks itself), a private D-Bus session, the accessibility
# bus on it, and Qt's bridge switched on without waiting for a screen reader to ask.
#   atspi-session.sh <command> [args...]
# The script ends with the command's own status (128 + N when it died of signal N); the
# command runs under tests/support/session_command.py, which keeps a backtrace from its
# core when it crashed (the core limit is raised here). An X server or accessibility bus
# that ended during the run is said apart.
set -euo pipefail

if [ -z "${TARVI_ATSPI_INNER:-}" ]; then
    command -v Xvfb >/dev/null || { echo "Xvfb is missing (package xvfb)" >&2; exit 1; }
    command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
    read -ra screen <"$(dirname "$0")/../../scripts/lib/xvfb-screen"
    tmp="$(mktemp -d)"
    xvfb=""
    trap '[ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null; rm -rf "$tmp"' EXIT
    # -displayfd: the server takes the first free display and writes its number when it
    # accepts connections. Another run on the machine can still take that display away
    # (a stale lock, a server started by hand on it), so the display is tried before use
    # and another server started if it does not answer. -noreset: the probe and the
    # bus helpers come and go, and a reset between them would drop the next client.
    for attempt in 1 2 3 4 5; do
        : >"$tmp/display"
        Xvfb -displayfd 3 -noreset "${screen[@]}" 3>"$tmp/display" 2>/dev/null &
        xvfb=$!
        for _ in $(seq 200); do
            [ -s "$tmp/display" ] && break
            kill -0 "$xvfb" 2>/dev/null || break
            sleep 0.05
        done
        if [ -s "$tmp/display" ]; then
            export DISPLAY=":$(head -n1 "$tmp/display")"
            if xdpyinfo >/dev/null 2>&1; then
                break
            fi
        fi
        kill "$xvfb" 2>/dev/null || true
        xvfb=""
        [ "$attempt" -eq 5 ] && { echo "no X server could be started" >&2; exit 1; }
        sleep 0.5
    done
    status=0
    TARVI_ATSPI_INNER=1 dbus-run-session -- "$0" "$@" || status=$?
    if ! kill -0 "$xvfb" 2>/dev/null; then
        xvfb_status=0
        wait "$xvfb" || xvfb_status=$?
        echo "atspi-session: the X server (Xvfb) ended during the run with status $xvfb_status" >&2
        xvfb=""
        [ "$status" != 0 ] || status=1
    fi
    exit "$status"
fi

launcher=/usr/libexec/at-spi-bus-launcher
[ -x "$launcher" ] || { echo "at-spi-bus-launcher is missing (package at-spi2-core)" >&2; exit 1; }
# The core of whatever crashes in here: the command, a program it starts, the bus.
ulimit -c "$(ulimit -Hc)"
"$launcher" --launch-immediately &
bus=$!
trap '[ -n "$bus" ] && kill "$bus" 2>/dev/null; true' EXIT
# The bus answers once the launcher has registered its name on the session bus.
for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
        >/dev/null 2>&1 && break
    sleep 0.1
done
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
command_status="$(mktemp)"
status=0
python3 "$(cd "$(dirname "$0")" && pwd)/../support/session_command.py" "$command_status" "$@" ||
    status=$?
command="$(cat "$command_status")"
rm -f "$command_status"
if [ "$command" != "exit 0" ] && [ "${command#exit }" != "$command" ]; then
    echo "atspi-session: the command ended with status ${command#exit }" >&2
fi
# The bus lives as long as the session; one that ended before it left the command
# without a bus.
if ! kill -0 "$bus" 2>/dev/null; then
    bus_status=0
    wait "$bus" || bus_status=$?
    bus=""
    echo "atspi-session: the accessibility bus (at-spi-bus-launcher) ended during the run" \
        "with status $bus_status" >&2
    [ "$status" != 0 ] || status=1
fi
exit "$status"
