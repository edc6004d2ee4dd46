# shellcheck shell=bash
# Sourced by the scripts that install Debian packages; defines install_missing.
#
# install_missing [--with-recommends] <package>...
#   Installs, with apt-get, those of the packages that are not installed yet, and does
#   nothing when all are. Runs apt-get through sudo unless already root. Without
#   --with-recommends, a package's recommended packages are left out.

install_missing() {
    local options=(-y --no-install-recommends)
    if [ "${1:-}" = --with-recommends ]; then
        options=(-y)
        shift
    fi
    local missing=() p
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    # sudo clears the environment, so the front end is set on apt-get's own command line.
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get update
    $sudo env DEBIAN_FRONTEND=noninteractive apt-get install "${options[@]}" "${missing[@]}"
}
