# Cross compiling for 64-bit Windows with Debian's MinGW-w64 (posix threads flavour,
# which is the one whose libstdc++ has std::thread and friends).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TARVI_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TARVI_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TARVI_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${TARVI_MINGW_TRIPLE}-windres)

# The Windows Qt lives in its own prefix; the Qt build itself must not see an older
# install there, so it sets TARVI_BUILDING_QT in the environment.
set(TARVI_WINDOWS_QT_PREFIX /opt/tarvi-qt6-mingw)
set(CMAKE_FIND_ROOT_PATH /usr/${TARVI_MINGW_TRIPLE})
if(NOT DEFINED ENV{TARVI_BUILDING_QT} AND EXISTS ${TARVI_WINDOWS_QT_PREFIX}/lib/cmake/Qt6)
    list(APPEND CMAKE_FIND_ROOT_PATH ${TARVI_WINDOWS_QT_PREFIX})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
