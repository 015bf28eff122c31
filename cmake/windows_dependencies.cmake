# The static libraries scripts/windows_deps.sh builds, found once here so that
# every folder's find_package() meets the same targets, with what linking
# them statically on Windows needs: libarchive's headers must not expect a
# DLL, and its own dependencies come along.
find_package(ZLIB REQUIRED)
find_library(ORVENDEL_LZMA_LIBRARY lzma REQUIRED)
find_package(LibArchive REQUIRED)
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LIBARCHIVE_STATIC)
# bcrypt: libarchive's hashes and encrypted zips go through Windows' CNG.
set_property(TARGET LibArchive::LibArchive APPEND PROPERTY INTERFACE_LINK_LIBRARIES
             ${ORVENDEL_LZMA_LIBRARY} ZLIB::ZLIB bcrypt)
