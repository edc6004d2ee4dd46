# The Debian package: `cpack -G DEB` in the build directory writes
# tarvi-quenda_<version>_<arch>.deb, installable with `apt-get install ./<file>.deb`.

set(CPACK_PACKAGE_NAME tarvi-quenda)
set(CPACK_PACKAGE_VENDOR "Tarvi")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tarvi - Quenda: ${PROJECT_DESCRIPTION}")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
    "Um pequeno programa de uma janela que cadastra pessoas durante o uso: nome, CPF e\n"
    "data de nascimento entram numa lista, de onde podem ser consultados e removidos.")
set(CPACK_PACKAGE_CONTACT "Tarvi <dev@tarvi.local>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
if(UNIX AND NOT APPLE)
    set(CPACK_GENERATOR DEB)
endif()

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# dpkg-shlibdeps (package dpkg-dev) turns the libraries the binary links into Depends,
# with the versions of the Qt and C++ libraries it was built against.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts (the edits' context menus) in the user's language; the program runs
# without them, in English, so they are recommended rather than required.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-translations-l10n)
# On X11, and on a Wayland desktop that keeps XWayland (every GNOME one: Debian's mutter
# depends on xwayland), the program runs on Qt's xcb platform, part of libqt6gui6 and so of
# Depends. Only a compositor with no X server at all needs Qt's Wayland platform: an
# unusual set-up, and the plugin brings Qt Quick and QML along (its compositor library
# needs them), so it is suggested rather than recommended.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS qt6-wayland)
find_program(DPKG_SHLIBDEPS dpkg-shlibdeps)
if(UNIX AND NOT APPLE AND NOT DPKG_SHLIBDEPS)
    message(WARNING "dpkg-shlibdeps (package dpkg-dev) not found: `cpack -G DEB` needs it "
                    "to declare the package's dependencies")
endif()

include(CPack)
