#!/usr/bin/env bash
# Runs Qt's own line-edit suite (tst_qlineedit from Debian's qt6-base source, the version
# of the installed Qt) on Qt's offscreen platform against a stock QLineEdit, against the
# same suite with QLineEdit replaced by a subclass that changes nothing (the substitution
# alone), and against TEdit and TMaskEdit with no mask (tests/qt-lineedit). Every row
# that passes on the stock QLineEdit must pass on each class, except the rows listed in
# tests/qt-lineedit/except-<class>.txt; such a row that passes after all is reported,
# so that the list does not outlive its reason. Prints each run's pass/fail/skip counts.
#
#   scripts/qt-lineedit-suite.sh     # fetch, build into build/qt-lineedit, run, compare
#
# Environment: TARVI_WINDOWS_QT_WORK (where the source is unpacked, shared with
# scripts/windows-qt.sh, default /var/tmp/tarvi-qt6-mingw), JOBS (build jobs, default 2).
set -euo pipefail
source "$(dirname "$0")/lib/packages.sh"
source "$(dirname "$0")/lib/qt-source.sh"

here=$(cd "$(dirname "$0")/.." && pwd)
work=${TARVI_WINDOWS_QT_WORK:-/var/tmp/tarvi-qt6-mingw}
jobs=${JOBS:-2}
build=$here/build/qt-lineedit
suite=$build/suite

install_missing qt6-base-private-dev dpkg-dev python3 patch
src=$(qt_source "$work")

# The suite is copied out of the shared source twice, as it is and patched, each copy
# with the part of tests/auto/shared its relative includes reach.
rm -rf "$suite"
for copy in stock tested; do
    mkdir -p "$suite/$copy/tests/auto/widgets/widgets" "$suite/$copy/tests/auto/shared"
    cp -r "$src/tests/auto/widgets/widgets/qlineedit" "$suite/$copy/tests/auto/widgets/widgets/"
    cp "$src/tests/auto/shared/"*.h "$suite/$copy/tests/auto/shared/"
done
patch --quiet --no-backup-if-mismatch \
    "$suite/tested/tests/auto/widgets/widgets/qlineedit/tst_qlineedit.cpp" \
    "$here/tests/qt-lineedit/tst_qlineedit.patch"

classes=(stock QLineEdit TEdit TMaskEdit)
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTARVI_QT_LINEEDIT_SUITE="$suite" >/dev/null
cmake --build "$build" --parallel "$jobs" \
    --target "${classes[@]/#/tst_qlineedit_}"

# Each run in a directory of its own, away from the user's settings and desktop.
status=0
for c in "${classes[@]}"; do
    out=$build/results/$c
    rm -rf "$out" && mkdir -p "$out/home"
    # A crash ends a run early; what it wrote until then still counts, and the rows it
    # never reached are missing from the comparison below, which fails them.
    (cd "$out" && env -i PATH="$PATH" HOME="$out/home" XDG_RUNTIME_DIR="$out/home" \
        LANG=C.UTF-8 QT_QPA_PLATFORM=offscreen QT_QPA_PLATFORMTHEME= \
        timeout 900 "$build/tests/qt-lineedit/tst_qlineedit_$c" -o "$out/result.xml,xml" \
        >"$out/output.txt" 2>&1) || echo "tst_qlineedit ($c) exited with $?"
done

python3 "$here/scripts/lib/qt-suite-compare.py" "$build/results" \
    "$here/tests/qt-lineedit" "${classes[@]}" || status=$?
exit $status
