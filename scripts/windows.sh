#!/usr/bin/env bash
# The Windows job: cross-builds the program and its tests with MinGW-w64 against the
# Windows Qt of scripts/windows-qt.sh, gathers the deployed folder, and runs them under
# Wine on Xvfb, with a window manager, in a fresh Wine prefix:
#   - the resources read back from the .exe (manifest, version, the icon's nine images);
#   - the deployed folder needs nothing but Windows' own DLLs;
#   - the program starts from that folder: caption, 673 x 199 client area, centred;
#     the show command of `start /max` and `start /min`;
#   - the suite's tests, on the windows platform (those that cannot run there are listed).
# Ends with the summary line "N passed, N failed". Needs root (or sudo) for packages.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
start_time=$SECONDS

qt_prefix=${TARVI_WINDOWS_QT:-/opt/tarvi-qt6-mingw}
if [ ! -f "$qt_prefix/tarvi-qt-version" ]; then
    echo "windows.sh: no Windows Qt in $qt_prefix; build it first with scripts/windows-qt.sh" >&2
    exit 2
fi

packages=(wine64 xvfb xauth openbox python3-pefile g++-mingw-w64-x86-64-posix mingw-w64-tools
          binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools
          qt6-translations-l10n)
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

passed=0
failed=0
check() { # check <name> <command...>
    local name=$1
    shift
    if "$@"; then
        echo "PASS  $name"
        passed=$((passed + 1))
    else
        echo "FAIL  $name"
        failed=$((failed + 1))
    fi
}

# --- build -------------------------------------------------------------------------
build=$root/build/windows-mingw
t=$SECONDS
cmake --preset windows-mingw >/dev/null
nice cmake --build --preset windows-mingw
cmake --build --preset windows-mingw --target tarvi_deploy >/dev/null
deploy=$build/deploy/bin
echo "windows.sh: built in $((SECONDS - t)) s; deployed folder $deploy:"
(cd "$deploy" && find . -type f -not -path './translations/*' | sort | sed 's/^/    /')
echo "    ./translations: Qt's texts in $(find "$deploy/translations" -name 'qtbase_*.qm' | wc -l) languages"

# --- the .exe's own resources ------------------------------------------------------
check "resources read back from Tarvi_Quenda.exe" \
    env PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/packaging/check_exe_resources.py \
    "$deploy/Tarvi_Quenda.exe" "$build/resources/Tarvi_Quenda.ico"

# --- nothing but Windows' own DLLs besides the folder --------------------------------
# What Windows 10 itself ships that the program or Qt may import.
system_dlls=" advapi32.dll authz.dll comdlg32.dll d3d11.dll d3d9.dll dwmapi.dll dwrite.dll
 dxgi.dll gdi32.dll imm32.dll kernel32.dll msvcrt.dll netapi32.dll ole32.dll oleaut32.dll
 setupapi.dll shell32.dll shlwapi.dll user32.dll userenv.dll uxtheme.dll version.dll
 winmm.dll ws2_32.dll wtsapi32.dll crypt32.dll mpr.dll comctl32.dll d2d1.dll shcore.dll "
# One blank between names, so that each is found as " name ".
system_dlls=" $(echo $system_dlls) "
bare_windows_ok() {
    local ok=0 dll name
    for file in "$deploy"/*.exe "$deploy"/*.dll "$deploy"/*/*.dll; do
        for dll in $(x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
            name=$(echo "$dll" | tr 'A-Z' 'a-z')
            case "$name" in api-ms-win-*) continue ;; esac
            [[ "$system_dlls" == *" $name "* ]] && continue
            [ -n "$(find "$deploy" -maxdepth 1 -iname "$dll")" ] && continue
            echo "    $(basename "$file") needs $dll, which is neither Windows' nor in the folder"
            ok=1
        done
    done
    return $ok
}
check "the deployed folder needs only Windows' own DLLs" bare_windows_ok
check "the deployed folder has Qt's texts in Portuguese, and qt.conf to find them" \
    test -f "$deploy/translations/qtbase_pt_BR.qm" -a -f "$deploy/qt.conf"

# --- Wine on Xvfb, in a fresh prefix ------------------------------------------------
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/tarvi-wine.XXXXXX)
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing here needs .NET or HTML, and their installers would ask.
export WINEDLLOVERRIDES="mscoree,mshtml="
display=""
for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=""
wm_ready=$(mktemp -u /tmp/tarvi-wm-ready.XXXXXX)
cleanup() {
    "$wineserver" -k >/dev/null 2>&1 || true
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$WINEPREFIX" "$wm_ready"
}
trap cleanup EXIT
export DISPLAY=":$display"
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$display" ] && break; sleep 0.1; done
# A desktop as Windows users have one, with a window manager. On a bare X server Wine
# took 2 s to destroy each top-level window it had shown (7 ms under openbox), and the
# suite, which opens a window in every test function, ran 27 times as long.
openbox --startup "touch $wm_ready" >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -e "$wm_ready" ] && break; sleep 0.1; done
if [ ! -e "$wm_ready" ]; then
    echo "windows.sh: openbox did not start on :$display" >&2
    exit 1
fi
t=$SECONDS
"$wine" wineboot -i >/dev/null 2>&1
"$wineserver" -w
echo "windows.sh: fresh Wine prefix made in $((SECONDS - t)) s (Xvfb :$display, 1280x1024, openbox)"

# Runs the deployed program as a user would start it, with only Windows' DLLs on the
# search path, looks at its window as Windows sees it, and closes it.
# Qt puts every executable of the build at its top.
wincheck=$build/tarvi_wincheck.exe
program="Z:$(tr / '\\' <<<"$deploy/Tarvi_Quenda.exe")"
look_at_program() { # look_at_program start [/max | /min] | look_at_program launch <show>
    local how=$1 pid=""
    shift
    if [ "$how" = start ]; then
        (cd "$deploy" && env -u WINEPATH "$wine" start /wait "$@" /unix "$deploy/Tarvi_Quenda.exe") \
            >/dev/null 2>&1 &
        pid=$!
        env -u WINEPATH "$wine" "$wincheck" --close "Tarvi - Quenda" 30000 | tr -d '\r' || true
    else
        (cd "$deploy" && env -u WINEPATH "$wine" "$wincheck" --launch "$1" "$program" --close \
            "Tarvi - Quenda" 30000) | tr -d '\r' || true
    fi
    # The program has ended before the next start.
    [ -n "$pid" ] && wait "$pid" || true
    for _ in $(seq 100); do
        pgrep -f 'Tarvi_Quenda.exe' >/dev/null || break
        sleep 0.1
    done
}
field() { sed -n "s/^$1=//p" <<<"$2"; }

seen=$(look_at_program start)
echo "$seen" | sed 's/^/    /'
check "the program starts from the deployed folder" test "$(field found "$seen")" = yes
check "caption \"Tarvi - Quenda\" and client area 673 x 199" \
    test "$(field client "$seen")" = 673x199
check "shown in its normal state when started plainly" test "$(field state "$seen")" = normal
# Centred on the whole desktop: the window with its frame as Windows 10 and later show it,
# without the resize borders they leave undrawn (Wine draws them: its whole rectangle is
# printed above, lower by half the bottom border).
check "centred on the desktop (the frame as Windows shows it, within 1 px)" \
    bash -c '[[ "$1" =~ ^-?[01],-?[01]$ ]]' _ "$(field seen_frame_offset_from_centre "$seen")"

seen=$(look_at_program start /max)
echo "    start /max: $(field state "$seen"), $(field window "$seen") on a work area of $(field workarea "$seen")"
check "start /max shows it maximised" test "$(field state "$seen")" = maximized

# Windows' shell starts a program minimised without activation (SW_SHOWMINNOACTIVE);
# Wine's `start /min` passes SW_SHOWMINIMIZED instead, so the shell's way is used here
# and Wine's shown for what it is.
seen=$(look_at_program launch 7)
echo "    show command 7 (SW_SHOWMINNOACTIVE): $(field state "$seen"), in the foreground: $(field foreground "$seen")"
check "started minimised without activation, it shows minimised" \
    test "$(field state "$seen")" = minimized
seen=$(look_at_program start /min)
echo "    start /min of Wine (SW_SHOWMINIMIZED, minimised and active): $(field state "$seen")"

# --- the suite under Wine -------------------------------------------------------------
echo "windows.sh: tests of the suite that do not run on Windows:"
sed 's/^/    /' "$build/tests-not-run.txt"
# One at a time: the tests that use the windows platform share one desktop and its
# keyboard focus.
t=$SECONDS
ctest_log=$build/ctest-wine.log
set +e
ctest --preset windows-mingw --output-junit "$build/ctest-wine.xml" >"$ctest_log" 2>&1
set -e
sed -n '/Test *#/p' "$ctest_log" | sed 's/^ *[0-9]*\/[0-9]* //;s/^/    /'
ctest_passed=$(grep -c ' Passed ' "$ctest_log" || true)
ctest_failed=$(grep -cE '\*\*\*|Failed|Not Run|Timeout' <(sed -n '/Test *#/p' "$ctest_log") || true)
if [ "$ctest_failed" -gt 0 ]; then
    sed -n '/The following tests FAILED/,$p' "$ctest_log"
    echo "    (whole output in $ctest_log)"
fi
echo "windows.sh: $((ctest_passed + ctest_failed)) tests of the suite run under Wine in $((SECONDS - t)) s"
passed=$((passed + ctest_passed))
failed=$((failed + ctest_failed))

echo "windows.sh: took $((SECONDS - start_time)) s"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
