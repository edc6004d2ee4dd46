#!/usr/bin/env bash
# The Windows job: cross-builds the program and its tests with MinGW-w64 against the
# Windows Qt of scripts/windows-qt.sh, gathers the deployed folder, and runs them under
# Wine on Xvfb, with a window manager, in a fresh Wine prefix:
#   - the resources read back from the .exe (manifest, version, the icon's nine images);
#   - the deployed folder needs nothing but Windows' own DLLs;
#   - the program starts from that folder: caption, 673 x 199 client area, centred;
#     the show command of `start /max` and `start /min`;
#   - the MSI and the zip of that folder: the MSI's tables read back; installed, started
#     from its Start menu shortcut, installed again, replaced by a newer version, kept
#     against an older one and removed, leaving the prefix as it was;
#   - the suite's tests, on the windows platform (those that cannot run there are listed).
# Ends with the summary line "N passed, N failed". Needs root (or sudo) for packages.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib/packages.sh
root=$(pwd)
start_time=$SECONDS

qt_prefix=${TARVI_WINDOWS_QT:-/opt/tarvi-qt6-mingw}
if [ ! -f "$qt_prefix/tarvi-qt-version" ]; then
    echo "windows.sh: no Windows Qt in $qt_prefix; build it first with scripts/windows-qt.sh" >&2
    exit 2
fi

packages=(wine64 xvfb xauth openbox python3-pefile g++-mingw-w64-x86-64-posix mingw-w64-tools
          binutils-mingw-w64-x86-64 cmake ninja-build qt6-base-dev qt6-base-dev-tools
          qt6-translations-l10n msitools wixl)
install_missing "${packages[@]}"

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
field() { sed -n "s/^$1=//p" <<<"$2"; }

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

# --- the installer and the zip ------------------------------------------------------
t=$SECONDS
cmake --build --preset windows-mingw --target tarvi_msi tarvi_zip >/dev/null
package_info=$(cat "$build/windows-packages.txt")
msi=$(field msi "$package_info")
zip=$(field zip "$package_info")
version=$(field version "$package_info")
upgrade_code=$(field upgrade_code "$package_info")
# A rebuilt package of the same version, and one of the same files marked newer, for
# the installer's trials under Wine below.
trials=$build/package-trials
rm -rf "$trials"
build_msi() { # build_msi <version> <file.msi>
    cmake -D "SETTINGS=$(field msi_settings "$package_info")" -D "VERSION=$1" -D "OUTPUT=$2" \
        -P "$(field build_msi "$package_info")" >/dev/null
}
rebuilt_msi=$trials/rebuilt/$(basename "$msi")
newer_version=$(awk -F. '{ printf "%d.%d.%d", $1, $2, $3 + 1 }' <<<"$version")
newer_msi=$trials/Tarvi_Quenda-$newer_version-x64.msi
build_msi "$version" "$rebuilt_msi"
build_msi "$newer_version" "$newer_msi"
msi_property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
product_code=$(msi_property "$msi" ProductCode)
echo "windows.sh: packages built in $((SECONDS - t)) s: $(basename "$msi") $(stat -c %s "$msi") bytes," \
    "$(basename "$zip") $(stat -c %s "$zip") bytes (the folder: $(du -sb "$deploy" | cut -f1) bytes)"
for name in ProductName ProductVersion Manufacturer ProductCode UpgradeCode ALLUSERS ARPNOMODIFY; do
    echo "    $name=$(msi_property "$msi" $name)"
done
msiinfo export "$msi" Shortcut | tr -d '\r' | sed -n '4,$p' | tr '\t' '|' | sed 's/^/    Shortcut: /'
msiinfo suminfo "$msi" | grep -E '^(Template|Revision number)' | sed 's/^/    /'
check "the MSI's tables read back: product, version, codes, upgrade, shortcut, files" \
    env PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/packaging/check_msi.py "$msi" "$deploy" \
    "$build/resources/Tarvi_Quenda.ico" "$version" "$upgrade_code" \
    "$(field manufacturer "$package_info")"
check "a rebuilt package of $version is the same product" \
    test "$(msi_property "$rebuilt_msi" ProductCode)" = "$product_code"
check "the package marked $newer_version is another product of the same upgrade code" \
    bash -c '[ "$1" != "$2" ] && [ "$3" = "$4" ]' _ "$(msi_property "$newer_msi" ProductCode)" \
    "$product_code" "$(msi_property "$newer_msi" UpgradeCode)" "$(msi_property "$msi" UpgradeCode)"
check "the zip holds exactly the deployed folder, in one folder \"Tarvi Quenda\"" \
    env PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/packaging/check_zip.py "$zip" "$deploy"

# --- Wine on Xvfb, in a fresh prefix ------------------------------------------------
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
export WINEPREFIX
WINEPREFIX=$(mktemp -d /tmp/tarvi-wine.XXXXXX)
export WINEDEBUG=-all WINEARCH=win64
# No Mono or Gecko: nothing here needs .NET or HTML, and their installers would ask. No
# menu builder: it would copy the installer's shortcut into this machine's own menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
display=""
for n in $(seq 90 140); do
    if [ ! -e /tmp/.X11-unix/X$n ] && [ ! -e /tmp/.X$n-lock ]; then display=$n; break; fi
done
read -ra screen <scripts/lib/xvfb-screen
Xvfb ":$display" "${screen[@]}" >/dev/null 2>&1 &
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
echo "windows.sh: fresh Wine prefix made in $((SECONDS - t)) s (Xvfb :$display ${screen[*]}, openbox)"

# Runs the deployed program as a user would start it, with only Windows' DLLs on the
# search path, looks at its window as Windows sees it, and closes it.
# Qt puts every executable of the build at its top.
wincheck=$build/tarvi_wincheck.exe
program="Z:$(tr / '\\' <<<"$deploy/Tarvi_Quenda.exe")"
look_at_program() { # look_at_program start [/max | /min] | launch <show> | shortcut <file.lnk>
    local how=$1 pid=""
    shift
    if [ "$how" = start ]; then
        (cd "$deploy" && env -u WINEPATH "$wine" start /wait "$@" /unix "$deploy/Tarvi_Quenda.exe") \
            >/dev/null 2>&1 &
        pid=$!
        env -u WINEPATH "$wine" "$wincheck" --close "Tarvi - Quenda" 30000 | tr -d '\r' || true
    elif [ "$how" = shortcut ]; then
        # As the shell opens it: the link is resolved, and its target started in its
        # working folder.
        env -u WINEPATH "$wine" start /unix "$1" >/dev/null 2>&1 &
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

# --- the installer under Wine --------------------------------------------------------
# As a user or an office's administrator would: installed silently, started from its
# shortcut, installed again, replaced by a newer version, kept against an older one,
# and removed, with the prefix compared before and after.
t=$SECONDS
msi_runs=0
run_msiexec() { # run_msiexec </i | /x> <file.msi>: msiexec's exit status, its log in $msi_log
    msi_runs=$((msi_runs + 1))
    msi_log=$trials/msiexec-$msi_runs${1#/}.log
    # Wine hands on the low 8 bits of the status: Windows Installer's 1603 comes out as 67.
    "$wine" msiexec "$1" "Z:$(tr / '\\' <<<"$2")" /qn /l*v "Z:$(tr / '\\' <<<"$msi_log")" \
        >/dev/null 2>&1
}
exit_code_name() { # the status as msiexec gave it, and where its log is when it failed
    case $1 in
        0) echo 0 ;;
        67) echo "67 (1603 & 0xff; log $msi_log)" ;;
        *) echo "$1 (log $msi_log)" ;;
    esac
}
# The prefix's files, but for Windows Installer's own cache of the packages it installed
# (C:\windows\Installer), which it keeps.
prefix_files() {
    (cd "$WINEPREFIX" && find . -path ./drive_c/windows/Installer -prune -o -print) | LC_ALL=C sort
}
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
uninstall_part() { "$wine" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | LC_ALL=C sort; }
# Every key of the registry, from the files Wine saves it in once it has ended.
registry_keys() {
    "$wineserver" -w
    {
        grep -a '^\[' "$WINEPREFIX/system.reg" | sed 's/^\[/HKLM\\\\/'
        grep -a '^\[' "$WINEPREFIX/user.reg" | sed 's/^\[/HKCU\\\\/'
    } | sed 's/\] [0-9]*$//;s/\\\\/\\/g' | LC_ALL=C sort
}
# "<product code> <version>", a line for each installation of the program.
installations() {
    "$wine" reg query "$uninstall_key" /s 2>/dev/null | tr -d '\r' | awk -F'    ' '
        /^HKEY/ { n = split($0, parts, "\\"); key = parts[n] }
        $2 == "DisplayName" && $4 == "Tarvi - Quenda" { ours[key] = 1 }
        $2 == "DisplayVersion" { version[key] = $4 }
        END { for (k in ours) print k, version[k] }' | LC_ALL=C sort
}
# What Windows Installer keeps of its own record of a product, and Wine of its own, are
# theirs; anything else the installer left or wrote in the registry would be ours.
not_windows_own() {
    grep -v -e '^HKLM\\Software\\Classes\\Installer\(\\\|$\)' \
        -e '^HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\(\\\|$\)' \
        -e '^HKCU\\Software\\Wine\(\\\|$\)' || true
}
same_list() { # same_list <what> <before> <after>: the lists alike; prints what differs
    local line
    while IFS= read -r line; do
        case $line in
            "< "?*) printf '    %s, gone: %s\n' "$1" "${line#< }" ;;
            "> "?*) printf '    %s, new: %s\n' "$1" "${line#> }" ;;
        esac
    done < <(diff <(echo "$2") <(echo "$3") || true)
    [ "$2" = "$3" ]
}
install_dir="./drive_c/Program Files/Tarvi Quenda"

files_before=$(prefix_files)
uninstall_before=$(uninstall_part)
keys_before=$(registry_keys)

rc=0
run_msiexec /i "$msi" || rc=$?
echo "    msiexec /i $(basename "$msi") /qn: exit code $(exit_code_name $rc)"
check "msiexec /i ... /qn installs it (exit code 0)" test "$rc" -eq 0
files_installed=$(prefix_files)
added=$(comm -13 <(echo "$files_before") <(echo "$files_installed"))
shortcut=$(grep '\.lnk$' <<<"$added" || true)
installed_as_deployed() {
    local expected
    expected=$( (echo "$install_dir"
        cd "$deploy" && find . -mindepth 1 | sed "s|^\\.|$install_dir|") | LC_ALL=C sort)
    same_list "file" "$expected" "$(grep -v '\.lnk$' <<<"$added" || true)" &&
        same_list "file" "" "$(comm -23 <(echo "$files_before") <(echo "$files_installed"))" &&
        diff -r "$deploy" "$WINEPREFIX/$install_dir"
}
check "every file of the deployed folder installed, byte for byte, and nothing else but the shortcut" \
    installed_as_deployed
echo "    shortcut: ${shortcut:-none}"
shortcut_ok() {
    [ "$(grep -c . <<<"$shortcut")" -eq 1 ] &&
        env PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 tests/packaging/check_shortcut.py \
            "$WINEPREFIX/$shortcut" "$WINEPREFIX" "$deploy" "$build/resources/Tarvi_Quenda.ico" 2>&1 |
        sed 's/^/    /'
    return "${PIPESTATUS[0]}"
}
check "one Start menu shortcut \"Tarvi - Quenda\", to the installed program, with its icon" shortcut_ok
keys_installed=$(registry_keys)
written=$(comm -13 <(echo "$keys_before") <(echo "$keys_installed"))
echo "    registry keys the install added: $(grep -c . <<<"$written"), of which under Uninstall: $(grep -c '\\Uninstall\\' <<<"$written" || true)"
check "nothing written in the registry but Windows Installer's own record of it" \
    same_list "key" "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\$product_code" \
    "$(not_windows_own <<<"$written")"

seen=$(look_at_program shortcut "$WINEPREFIX/$shortcut")
echo "$seen" | grep -E '^(found|program|client|state)=' | sed 's/^/    from the shortcut: /'
check "started from the shortcut: the installed program, caption \"Tarvi - Quenda\", client area 673 x 199" \
    test "$(field program "$seen")|$(field client "$seen")" = \
    'C:\Program Files\Tarvi Quenda\Tarvi_Quenda.exe|673x199'

entry=$("$wine" reg query "$uninstall_key\\$product_code" 2>/dev/null | tr -d '\r')
value() { awk -F'    ' -v name="$1" '$2 == name { print $4 }' <<<"$entry"; }
echo "    $uninstall_key\\$product_code:"
for name in DisplayName DisplayVersion Publisher NoModify UninstallString; do
    echo "        $name=$(value $name)"
done
packed_code() { # the form Windows Installer files a product under in the registry
    local g=${1//[\{\}-]/} out i
    out=$(rev <<<"${g:0:8}")$(rev <<<"${g:8:4}")$(rev <<<"${g:12:4}")
    for i in 16 18 20 22 24 26 28 30; do out+=${g:i+1:1}${g:i:1}; done
    echo "$out"
}
product_icon=$("$wine" reg query "HKLM\\Software\\Classes\\Installer\\Products\\$(packed_code "$product_code")" \
    /v ProductIcon 2>/dev/null | tr -d '\r' | awk -F'    ' '$2 == "ProductIcon" { print $4 }')
echo "        the icon installed programs show (ProductIcon): $product_icon"
icon_file="$WINEPREFIX/drive_c/$(tr '\\' / <<<"${product_icon#C:\\}")"
check "the uninstall entry: \"Tarvi - Quenda\", version $version, publisher, no modify, the icon" \
    bash -c '[ "$1" = "$2" ] && [ -n "$3" ] && cmp -s "$4" "$5"' _ \
    "$(installations)|$(value DisplayName)|$(value DisplayVersion)|$(value NoModify)" \
    "$product_code $version|Tarvi - Quenda|$version|0x1" "$(value Publisher)" \
    "$icon_file" "$build/resources/Tarvi_Quenda.ico"

# Installs a package over the one installed, says what came of it, and checks that one
# installation stands after it, of the product and version expected, in the same files.
install_over() { # install_over <file.msi> <what> <exit status: 0 | failure | any> <product code> <version> <check>
    local rc=0 status_ok=yes
    run_msiexec /i "$1" || rc=$?
    echo "    $2: exit code $(exit_code_name $rc); installed: $(installations | paste -sd ' ')"
    case $3 in
        0) [ "$rc" -eq 0 ] || status_ok=no ;;
        failure) [ "$rc" -ne 0 ] || status_ok=no ;;
    esac
    check "$6" test "$status_ok|$(installations)|$(prefix_files)" = "yes|$4 $5|$files_installed"
}
install_over "$msi" "the same package again" 0 "$product_code" "$version" \
    "the same package again leaves one installation, as it was"
install_over "$rebuilt_msi" "a rebuilt package of $version" any "$product_code" "$version" \
    "a rebuilt package of the same version installs no second copy"
newer_code=$(msi_property "$newer_msi" ProductCode)
install_over "$newer_msi" "$(basename "$newer_msi") over $version" 0 "$newer_code" "$newer_version" \
    "$newer_version installed over $version leaves one installation, of $newer_version, in the same files"
install_over "$msi" "$(basename "$msi") over $newer_version" failure "$newer_code" "$newer_version" \
    "$version refused over $newer_version, which stays"

rc=0
run_msiexec /x "$newer_msi" || rc=$?
echo "    msiexec /x $(basename "$newer_msi") /qn: exit code $(exit_code_name $rc)"
check "msiexec /x ... /qn removes it (exit code 0)" test "$rc" -eq 0
check "the prefix's files as before the install (C:\\windows\\Installer aside)" \
    same_list "file" "$files_before" "$(prefix_files)"
check "the Uninstall part of the registry as before the install" \
    same_list "$uninstall_key" "$uninstall_before" "$(uninstall_part)"
keys_left=$(comm -13 <(echo "$keys_before") <(registry_keys))
if [ -n "$keys_left" ]; then
    echo "    registry keys left, all Windows Installer's or Wine's own:"
    sed 's/^/        /' <<<"$keys_left"
fi
check "no registry key of the program's left" same_list "key" "" "$(not_windows_own <<<"$keys_left")"
echo "windows.sh: the installer's trials under Wine took $((SECONDS - t)) s"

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
