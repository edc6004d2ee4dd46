#!/usr/bin/env bash
# Runs a command as a client of GNOME's compositor, mutter, run headless on a 1280 x 800
# virtual monitor, in a session of its own: a private runtime directory (where the
# compositor's sockets and XWayland's authority file go), a private D-Bus session, and
# optionally the accessibility bus on it.
#   wayland-session.sh [--no-x11] [--atspi] <command> [args...]
# With XWayland (the default) the command finds DISPLAY, XAUTHORITY and WAYLAND_DISPLAY
# set by mutter; with --no-x11 there is no X server and DISPLAY is unset. The command is
# started by mutter itself once it is ready, and mutter ends with it.
#
# The script ends with the command's own status (128 + N when it died of signal N). mutter
# keeps only whether its command failed, so the command runs under
# tests/support/session_command.py, which keeps its status and, when it crashed, a
# backtrace from its core (the core limit is raised here). How mutter and the
# accessibility bus ended is said apart: "the command died of SIGABRT in ...", "mutter
# died of SIGSEGV", "the accessibility bus ended during the run".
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

say() { echo "wayland-session: $*" >&2; }
# A status as a shell gives it: 128 + N for a death by signal N.
ended() {
    if [ "$1" -gt 128 ] && kill -l "$(($1 - 128))" >/dev/null 2>&1; then
        echo "died of SIG$(kill -l "$(($1 - 128))")"
    else
        echo "ended with status $1"
    fi
}
here="$(cd "$(dirname "$0")" && pwd)"
reporter="$here/../support/session_command.py"
# The core of whatever crashes in here: the command, a program it starts, mutter.
ulimit -c "$(ulimit -Hc)"
started="$(date +%s)"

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
# about the test; they go to a file that is shown only when mutter fails for a reason of
# its own. The command's standard error is this script's, not mutter's.
log="$XDG_RUNTIME_DIR/mutter.log"
command_status="$XDG_RUNTIME_DIR/command-status"
TARVI_SESSION_STDERR="/proc/$$/fd/2" \
    mutter "${options[@]}" -- python3 "$reporter" "$command_status" "$@" 2>"$log" &
mutter_pid=$!
mutter_status=0
wait "$mutter_pid" || mutter_status=$?
pid=$mutter_pid
mutter_pid=""

# The accessibility bus lives as long as the session; one that ended before it left the
# command without a bus.
if [ -n "$bus" ] && ! kill -0 "$bus" 2>/dev/null; then
    bus_status=0
    wait "$bus" || bus_status=$?
    bus=""
    say "the accessibility bus (at-spi-bus-launcher) $(ended "$bus_status") during the run"
fi

command="$(cat "$command_status" 2>/dev/null || true)"
case "$command" in
"exit 0") status=0 ;;
"exit "*)
    status="${command#exit }"
    say "the command ended with status $status"
    ;;
"signal "*)
    # session_command.py has said which signal, and where.
    status=$((128 + ${command#signal }))
    ;;
*)
    status=1
    say "the command did not run to its end"
    ;;
esac

# mutter ends with 0 after its command succeeded and with 1 after it failed; anything
# else is mutter's own failure, told with its log (and its backtrace if it crashed).
expected=0
[ "$status" = 0 ] || expected=1
if [ "$mutter_status" != "$expected" ]; then
    say "mutter $(ended "$mutter_status") (the command's end: ${command:-none}); its log:"
    cat "$log" >&2
    if [ "$mutter_status" -gt 128 ]; then
        python3 "$reporter" --core-of "$pid" mutter "$started" "mutter $(ended "$mutter_status")"
    fi
    [ "$status" != 0 ] || status=1
fi
exit "$status"
