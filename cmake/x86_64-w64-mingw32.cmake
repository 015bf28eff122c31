# Cross-compiles for 64-bit Windows with Debian's mingw-w64. The POSIX thread
# model gives the C++ library its threads; everything is linked statically, so
# the programs need only Windows' own DLLs. The libraries built by
# scripts/windows_deps.sh are found in ORVENDEL_WINDOWS_DEPS, and Qt, built by
# scripts/windows_qt.sh, in ORVENDEL_WINDOWS_QT (each a cache variable or the
# environment variable of that name).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)
set(CMAKE_AR ${triplet}-gcc-ar-posix)
set(CMAKE_RANLIB ${triplet}-gcc-ranlib-posix)

if(NOT ORVENDEL_WINDOWS_DEPS AND DEFINED ENV{ORVENDEL_WINDOWS_DEPS})
  set(ORVENDEL_WINDOWS_DEPS $ENV{ORVENDEL_WINDOWS_DEPS})
endif()
if(NOT ORVENDEL_WINDOWS_QT AND DEFINED ENV{ORVENDEL_WINDOWS_QT})
  set(ORVENDEL_WINDOWS_QT $ENV{ORVENDEL_WINDOWS_QT})
endif()
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ORVENDEL_WINDOWS_DEPS ORVENDEL_WINDOWS_QT)

set(CMAKE_FIND_ROOT_PATH ${ORVENDEL_WINDOWS_DEPS} ${ORVENDEL_WINDOWS_QT} /usr/${triplet})
# Qt's build tools (moc, rcc, uic) are Debian's Linux ones, of the same version.
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: a DLL import library must never be picked.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
# CTest and test discovery run the programs under wine.
find_program(ORVENDEL_WINE NAMES wine wine64)
if(ORVENDEL_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${ORVENDEL_WINE})
endif()
