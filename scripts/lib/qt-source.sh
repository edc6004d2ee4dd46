# shellcheck shell=bash
# Sourced by the scripts that need the source of the installed Qt (the Windows Qt build,
# Qt's own line-edit suite); defines qt_source.
#
# qt_source <work dir>
#   Unpacks Debian's qt6-base source of the installed qt6-base-dev's version into the work
#   dir, unless it holds it already, and prints the source's directory. Adds deb-src
#   entries for the suites the binary packages come from when apt has none. Runs apt-get
#   through sudo unless already root.

qt_source() {
    local work=$1 version srclist tmp f src sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)

    # Source packages come from deb-src entries for the same suites as the binary ones.
    srclist=/etc/apt/sources.list.d/tarvi-deb-src.sources
    if ! apt-get source --print-uris "qt6-base=$version" >/dev/null 2>&1; then
        tmp=$(mktemp)
        for f in /etc/apt/sources.list.d/*.sources; do
            [ -f "$f" ] && [ "$f" != "$srclist" ] || continue
            # Each deb822 stanza of Debian's archive with Types: deb, again as deb-src.
            awk 'BEGIN { RS = ""; ORS = "\n\n" }
                 /(^|\n)Types:[^\n]*(^|[ \t])deb([ \t]|\n|$)/ && /URIs:[^\n]*debian/ {
                     sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$tmp"
        done
        $sudo install -m 644 "$tmp" "$srclist"
        if [ -f /etc/apt/sources.list ]; then
            grep -E '^deb[[:space:]].*debian' /etc/apt/sources.list \
                | sed -E 's/^deb[[:space:]]/deb-src /' >"$tmp" || true
            if [ -s "$tmp" ]; then $sudo install -m 644 "$tmp" "${srclist%.sources}.list"; fi
        fi
        rm -f "$tmp"
        echo "qt6-base source: added deb-src entries in $srclist" >&2
        $sudo env DEBIAN_FRONTEND=noninteractive apt-get update >&2
    fi

    mkdir -p "$work"
    src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
    if [ -z "$src" ] || [ ! -f "$src/.tarvi-unpacked-$version" ]; then
        rm -rf "$work"/qt6-base-* "$work"/qt6-base_*
        (cd "$work" && apt-get source "qt6-base=$version" >&2)
        src=$(find "$work" -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
        touch "$src/.tarvi-unpacked-$version"
    fi
    (cd "$src" && pwd)
}
