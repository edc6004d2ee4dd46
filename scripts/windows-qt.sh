#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (qtbase only: Core, Gui, Widgets, Test, the windows
# platform plugin and the Windows styles) from Debian's own qt6-base source, with the
# MinGW-w64 cross compiler and the installed Debian Qt as the host tools, and
# installs it into a fixed prefix outside the clone. Does nothing when the prefix
# already holds a build of the same version. Needs root (or sudo) for the packages
# and the prefix.
#
#   scripts/windows-qt.sh            # build and install, about 14 min on two quiet cores
#   JOBS=4 scripts/windows-qt.sh     # more parallel jobs (default 2)
#
# Environment: TARVI_WINDOWS_QT (prefix, default /opt/tarvi-qt6-mingw),
# TARVI_WINDOWS_QT_WORK (source and build dir, default /var/tmp/tarvi-qt6-mingw).
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
source "$(dirname "$0")/lib/qt-source.sh"

here=$(cd "$(dirname "$0")/.." && pwd)
prefix=${TARVI_WINDOWS_QT:-/opt/tarvi-qt6-mingw}
work=${TARVI_WINDOWS_QT_WORK:-/var/tmp/tarvi-qt6-mingw}
jobs=${JOBS:-2}
stamp=$prefix/tarvi-qt-version

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

start=$SECONDS

# The host tools (moc, rcc, uic) must be the same Qt version as the source.
packages=(qt6-base-dev qt6-base-dev-tools cmake ninja-build perl python3 dpkg-dev
          g++-mingw-w64-x86-64-posix mingw-w64-tools binutils-mingw-w64-x86-64)
install_missing "${packages[@]}"

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "qt6-base $version" ] \
    && [ -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ] \
    && [ -f "$prefix/plugins/platforms/qwindows.dll" ]; then
    echo "Windows Qt: $prefix already holds qt6-base $version; nothing to do"
    exit 0
fi
echo "Windows Qt: building qt6-base $version into $prefix (work dir $work)"

src=$(qt_source "$work")

# Qt's generated toolchain (lib/cmake/Qt6/qt.toolchain.cmake) loads ours by absolute
# path, so it lives in the prefix rather than in a clone that may move.
$sudo mkdir -p "$prefix/lib/cmake"
$sudo install -m 644 "$here/cmake/mingw-w64-x86_64.cmake" "$prefix/lib/cmake/tarvi-mingw-toolchain.cmake"

export TARVI_BUILDING_QT=1
build=$work/build
cmake -G Ninja -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$prefix/lib/cmake/tarvi-mingw-toolchain.cmake" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_direct2d=OFF -DFEATURE_freetype=OFF \
    -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite3=OFF

# Debian's source drops src/3rdparty/wintab, hence no tablet events above. Qt 6.4 leaves
# dynamic OpenGL on with OpenGL off, which the windows plugin then fails to compile, and
# DirectWrite 3 on without Direct2D, whose font database the plugin then cannot link. The program
# draws with GDI and its icon is PNG data, so neither Direct2D nor FreeType nor the
# JPEG, GIF and ICO readers are built.
nice -n 19 cmake --build "$build" --parallel "$jobs"
$sudo cmake --install "$build"
echo "qt6-base $version" | $sudo tee "$stamp" >/dev/null

took=$((SECONDS - start))
printf 'Windows Qt: qt6-base %s built and installed in %s in %d min %02d s\n' \
    "$version" "$prefix" $((took / 60)) $((took % 60))
