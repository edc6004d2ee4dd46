#!/usr/bin/env bash
# Builds the Debian package, installs it with apt-get as a user would, starts the
# installed program under Xvfb and checks that its window appears with its caption, its
# icon and the window class its desktop entry names. Needs root (apt-get). The program
# is then ended with SIGTERM: a bare Xvfb has no window manager to turn a close request
# into one, so closing the window is not checked here.
#
# usage: scripts/install-deb-smoke.sh
#   BUILD_DIR=<dir>   build there instead of build/default
#   KEEP_INSTALLED=1  leave the package installed
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/lib/packages.sh"
build_dir=${BUILD_DIR:-$root/build/default}
title="Tarvi - Quenda"

# With what they recommend, as apt-get installs for a user by default, and as the
# program's own package is installed below.
install_missing --with-recommends dpkg-dev xvfb xauth xdotool x11-utils

cd "$root"
cmake --preset default -B "$build_dir"
cmake --build "$build_dir"
out="$build_dir/deb"
rm -rf "$out"
cpack -G DEB --config "$build_dir/CPackConfig.cmake" -B "$out"
debs=("$out"/tarvi-quenda_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "expected one .deb in $out" >&2; exit 1; }

DEBIAN_FRONTEND=noninteractive apt-get install -y "${debs[0]}"
if [[ ${KEEP_INSTALLED:-0} != 1 ]]; then
    trap 'DEBIAN_FRONTEND=noninteractive apt-get remove -y tarvi-quenda >/dev/null' EXIT
fi
[[ -x /usr/bin/Tarvi_Quenda ]] || { echo "/usr/bin/Tarvi_Quenda is not installed" >&2; exit 1; }

# Runs inside xvfb-run, with the program's environment as clean as a desktop's.
check_window='
    set -euo pipefail
    env -u QT_QPA_PLATFORM -u QT_QPA_PLATFORMTHEME /usr/bin/Tarvi_Quenda &
    app=$!
    trap "kill $app 2>/dev/null || true" EXIT
    window=$(timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" | head -n 1) || {
        echo "no visible window titled \"$1\" within 30 s" >&2; exit 1; }
    [[ $(xdotool getwindowpid "$window") == "$app" ]] || {
        echo "the window does not belong to the started program" >&2; exit 1; }
    # how docks and task bars on X11 match the window with its desktop entry
    wm_class=$(sed -n "s/^StartupWMClass=//p" /usr/share/applications/tarvi-quenda.desktop)
    [[ $(xprop -id "$window" WM_CLASS) == *", \"$wm_class\"" ]] || {
        echo "WM_CLASS does not match StartupWMClass=$wm_class" >&2; exit 1; }
    icon=$(xprop -id "$window" _NET_WM_ICON)
    [[ $icon == *"_NET_WM_ICON(CARDINAL) ="* ]] || {
        echo "the window has no icon: $icon" >&2; exit 1; }
    kill -TERM "$app"
    wait "$app" || true
    trap - EXIT
    echo "window \"$1\" appeared with its icon"
'
xvfb-run -a -s "$(<"$root/scripts/lib/xvfb-screen")" bash -c "$check_window" check "$title"
