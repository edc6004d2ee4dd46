# The Windows build made on Linux with MinGW-w64: its programs run under Wine here, and
# `cmake --build --preset windows-mingw --target tarvi_deploy` gathers a folder that runs
# on a Windows machine with nothing installed.

find_program(TARVI_WINE NAMES wine64 wine HINTS /usr/lib/wine)

# Qt's DLLs and MinGW's run-time, in Windows' notation for WINEPATH.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
if(NOT qt_core_dll)
    get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION)
endif()
get_filename_component(TARVI_QT_BIN_DIR "${qt_core_dll}" DIRECTORY)

set(TARVI_MINGW_RUNTIME_DLLS)
foreach(dll libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    get_filename_component(path "${path}" REALPATH)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "${dll} of the MinGW-w64 run-time not found")
    endif()
    list(APPEND TARVI_MINGW_RUNTIME_DLLS "${path}")
endforeach()

set(wine_path)
foreach(dir IN ITEMS ${TARVI_QT_BIN_DIR} ${TARVI_MINGW_RUNTIME_DLLS})
    if(NOT IS_DIRECTORY "${dir}")
        get_filename_component(dir "${dir}" DIRECTORY)
    endif()
    string(REPLACE "/" "\\" dir "Z:${dir}")
    list(APPEND wine_path "${dir}")
endforeach()
list(REMOVE_DUPLICATES wine_path)
list(JOIN wine_path ";" TARVI_WINE_PATH)

# Qt's own texts (a field's context menu, a box's buttons) in the user's language. The
# catalogues are the same files on every platform; Debian's package has them.
file(GLOB TARVI_QT_TRANSLATIONS /usr/share/qt6/translations/qtbase_*.qm)
if(NOT TARVI_QT_TRANSLATIONS)
    message(FATAL_ERROR "Qt's translations not found; install qt6-translations-l10n")
endif()
# The build's own programs run under Wine with the DLLs of Qt's prefix: this tells them
# where its plug-ins are, and where the translations are on this machine.
get_filename_component(qt_prefix "${TARVI_QT_BIN_DIR}" DIRECTORY)
file(WRITE ${CMAKE_BINARY_DIR}/qt.conf
     "[Paths]\nPrefix=Z:${qt_prefix}\nTranslations=Z:/usr/share/qt6/translations\n")

if(TARVI_WINE)
    # CTest and the build's own commands run the Windows programs through this.
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
                   @ONLY FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
                   GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
else()
    message(STATUS "No Wine: the Windows tests are built but cannot run here")
endif()

# The deployed folder: the program beside the DLLs it loads, and Qt's plugins in the
# subfolders Qt looks for next to the program.
function(tarvi_windows_deploy target)
    install(FILES $<TARGET_FILE:Qt6::Core> $<TARGET_FILE:Qt6::Gui> $<TARGET_FILE:Qt6::Widgets>
                  ${TARVI_MINGW_RUNTIME_DLLS}
            DESTINATION ${CMAKE_INSTALL_BINDIR})
    # Beside the program, Qt looks for its plug-ins in their subfolders, and qt.conf
    # points it at the translations.
    install(FILES ${TARVI_QT_TRANSLATIONS} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
    file(WRITE ${CMAKE_BINARY_DIR}/deploy-qt.conf
         "[Paths]\nPrefix=.\nPlugins=.\nTranslations=translations\n")
    install(FILES ${CMAKE_BINARY_DIR}/deploy-qt.conf DESTINATION ${CMAKE_INSTALL_BINDIR}
            RENAME qt.conf)
    install(FILES $<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>
            DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
    install(FILES $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>
            DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
    add_custom_target(tarvi_deploy
        COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/deploy
        COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${CMAKE_BINARY_DIR}/deploy
        DEPENDS ${target}
        COMMENT "Gathering the program and its DLLs in ${CMAKE_BINARY_DIR}/deploy/bin"
        VERBATIM)
endfunction()
