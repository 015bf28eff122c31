# Writes languages.inc, one ORVENDEL_LANGUAGE(Value, "catalogue", "tag",
# "autonym") line per language of po/LINGUAS in its order, from the rows of
# po/languages.txt. Included by core/CMakeLists.txt at configure time, as
# core/language.h, which every part of the program includes, reads it.
#   ORVENDEL_CATALOGUES: the names po/LINGUAS lists; LANGUAGE_TABLE: the file to write.

set(facts_file ${PROJECT_SOURCE_DIR}/po/languages.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${facts_file})
file(STRINGS ${facts_file} rows REGEX "^[^#]" ENCODING UTF-8)
set(known "")
foreach(row IN LISTS rows)
  if(NOT row MATCHES "^([A-Za-z_@]+)[ \t]+([A-Z][A-Za-z]*)[ \t]+([^\"\\\\]*[^\"\\\\ \t])[ \t]*$")
    message(FATAL_ERROR "${facts_file}: \"${row}\" is not a catalogue, a value and a name without quotes")
  endif()
  list(APPEND known ${CMAKE_MATCH_1})
  set(value_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
  set(autonym_${CMAKE_MATCH_1} "${CMAKE_MATCH_3}")
endforeach()

set(lines "// Made from po/LINGUAS and po/languages.txt; do not edit.\n")
foreach(catalogue IN LISTS ORVENDEL_CATALOGUES)
  if(NOT catalogue IN_LIST known)
    message(FATAL_ERROR "po/LINGUAS names ${catalogue}, which has no row in ${facts_file}")
  endif()
  string(REPLACE "_" "-" tag ${catalogue})
  string(APPEND lines "ORVENDEL_LANGUAGE(${value_${catalogue}}, \"${catalogue}\", \"${tag}\", \"${autonym_${catalogue}}\")\n")
endforeach()
foreach(catalogue IN LISTS known)
  if(NOT catalogue IN_LIST ORVENDEL_CATALOGUES)
    message(FATAL_ERROR "${facts_file} has a row for ${catalogue}, which po/LINGUAS does not name")
  endif()
endforeach()
# Rewritten only when it changed, so that reconfiguring compiles nothing new.
file(CONFIGURE OUTPUT ${LANGUAGE_TABLE} CONTENT "${lines}" @ONLY)
