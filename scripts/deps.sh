#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests and the packaging need, when
# any is missing. Needs root (or sudo).
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"

packages=(
    build-essential cmake ninja-build pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    qt6-base-private-dev  # Qt's own line-edit suite, run against the program's fields, needs its private headers
    libx11-dev  # the CPF paste test hears the X server's bell through XKB
    clang libclang-rt-14-dev clang-format
    xvfb xauth xdotool x11-utils fonts-dejavu-core fonts-liberation2 libxcb1-dev
    binutils-mingw-w64-x86-64 desktop-file-utils appstream dpkg-dev file
    python3 valgrind time
    dbus at-spi2-core python3-gi gir1.2-atspi-2.0  # the accessibility tests: a private bus and an AT-SPI client
    x11-xserver-utils  # xrdb: the layout tests set Xft.dpi as a desktop sets it
    openbox  # the start-up tests place the window under a real window manager
    qt6-translations-l10n  # Qt's own texts in the user's language, tested under pt_BR
    python3-pil  # the packaging checks read the icon PNGs with Pillow
    clang-tidy clazy  # scripts/lint.sh, with clang-format above
    orca speech-dispatcher espeak-ng  # what a real screen reader speaks of the program
    mutter xwayland weston qt6-wayland  # the program on a Wayland desktop, with and without XWayland
    gdb  # the session scripts read a crashed test's backtrace from its core
)

install_missing "${packages[@]}"
