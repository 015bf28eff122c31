# The version is written down in more places than CMake can fill in: the
# metainfo's newest release, the Debian changelog's newest entry and the
# manual pages. Each must name the project's version.
#   cmake -DVERSION=... -DPACKAGING=<source>/packaging -P check_versions.cmake

set(faults)

file(READ ${PACKAGING}/org.orvendel.Orvendel.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\"" found "${metainfo}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND faults "metainfo's newest release is '${CMAKE_MATCH_1}'")
endif()

file(STRINGS ${PACKAGING}/changelog first LIMIT_COUNT 1)
string(REGEX MATCH "^orvendel \\(([^)]*)\\)" found "${first}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  list(APPEND faults "changelog's newest entry is '${CMAKE_MATCH_1}'")
endif()

foreach(page orvendel.1 orvendel-cli.1)
  file(STRINGS ${PACKAGING}/${page} title REGEX "^\\.TH ")
  string(REGEX MATCH "\"Orvendel ([^\"]*)\"" found "${title}")
  if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
    list(APPEND faults "${page} names version '${CMAKE_MATCH_1}'")
  endif()
endforeach()

if(faults)
  list(JOIN faults "\n  " faults)
  message(FATAL_ERROR "the project's version is ${VERSION}, but:\n  ${faults}")
endif()
