# Installs the build into a scratch DESTDIR and compares what arrived with
# expected_files.txt (paths under the prefix, one a line).
#   cmake -DBUILD_DIR=... -DSTAGING=... -DEXPECTED=... -DWITH_CLI=ON|OFF -P check_install.cmake
# Without the command-line program its two files are not expected.

file(REMOVE_RECURSE ${STAGING})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env DESTDIR=${STAGING} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix /usr
  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${status}):\n${output}")
endif()

file(STRINGS ${EXPECTED} expected)
if(NOT WITH_CLI)
  list(FILTER expected EXCLUDE REGEX "orvendel-cli")
endif()
file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${STAGING}/usr ${STAGING}/*)
list(SORT expected)
list(SORT installed)

set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(unexpected ${installed})
list(REMOVE_ITEM unexpected ${expected})
if(missing OR unexpected)
  list(JOIN missing "\n  " missing)
  list(JOIN unexpected "\n  " unexpected)
  message(FATAL_ERROR "installed files differ from ${EXPECTED}\nmissing:\n  ${missing}\nunexpected:\n  ${unexpected}")
endif()

# Everything must lie under the prefix, nothing beside it.
file(GLOB outside RELATIVE ${STAGING} ${STAGING}/*)
if(NOT outside STREQUAL "usr")
  message(FATAL_ERROR "installed outside /usr: ${outside}")
endif()

foreach(program orvendel orvendel-cli)
  set(path ${STAGING}/usr/bin/${program})
  if(EXISTS ${path} AND NOT IS_DIRECTORY ${path})
    execute_process(COMMAND test -x ${path} RESULT_VARIABLE not_executable)
    if(not_executable)
      message(FATAL_ERROR "${path} is not executable")
    endif()
  endif()
endforeach()

# A theme icon must have the size its folder names (the PNG header holds
# width and height as 32-bit big-endian numbers at byte 16).
foreach(file IN LISTS installed)
  if(file MATCHES "^share/icons/hicolor/([0-9]+)x([0-9]+)/apps/.*\\.png$")
    set(size ${CMAKE_MATCH_1})
    file(READ ${STAGING}/usr/${file} header OFFSET 16 LIMIT 8 HEX)
    string(SUBSTRING ${header} 0 8 width)
    string(SUBSTRING ${header} 8 8 height)
    math(EXPR width "0x${width}")
    math(EXPR height "0x${height}")
    if(NOT width EQUAL size OR NOT height EQUAL size)
      message(FATAL_ERROR "${file} is ${width}x${height}, not ${size}x${size}")
    endif()
  endif()
endforeach()
list(LENGTH installed count)
message(STATUS "${STAGING}: the ${count} expected files are installed")
