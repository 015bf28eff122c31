# Turns compiled message catalogues (.mo) into a C++ table of their bytes.
#   cmake -DCATALOGUES="pt_BR=/path/pt_BR.mo|de=/path/de.mo" -DOUTPUT=catalogue_table.cpp
#         -P catalogue_table.cmake

string(REPLACE "|" ";" catalogues "${CATALOGUES}")
set(arrays "")
set(rows "")
set(index 0)
foreach(entry IN LISTS catalogues)
  string(REGEX MATCH "^([^=]+)=(.*)$" matched "${entry}")
  set(name "${CMAKE_MATCH_1}")
  file(READ "${CMAKE_MATCH_2}" bytes HEX)
  string(LENGTH "${bytes}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
  string(APPEND arrays "constexpr unsigned char kCatalogue${index}[] = {${bytes}};\n")
  string(APPEND rows "    {\"${name}\", {kCatalogue${index}, ${size}}},\n")
  math(EXPR index "${index} + 1")
endforeach()

file(WRITE "${OUTPUT}.new" "// Made at build time from po/*.po; do not edit.
#include \"core/message_catalogue.h\"

namespace orvendel {

namespace {

${arrays}
constexpr CompiledCatalogue kCatalogues[] = {
${rows}};

}  // namespace

std::span<const CompiledCatalogue> CompiledCatalogues() { return kCatalogues; }

}  // namespace orvendel
")
# Rewritten only when it changed, so that a rebuild compiles nothing new.
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
