#!/usr/bin/env bash
# Runs a command with an accessibility bus of its own, as a desktop session has one for
# screen readers: call it inside dbus-run-session (and under an X server). Qt's bridge is
# switched on without waiting for a screen reader to ask for it.
set -euo pipefail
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
