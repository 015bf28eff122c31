# Turns known_dumps.tsv into a C++ table.
#   cmake -DINPUT=known_dumps.tsv -DOUTPUT=known_dumps_table.cpp -P known_dumps_table.cmake
# Columns: name, size, crc32, md5, sha1, source. The first line is the heading.
# A malformed row stops the build with its line number.

cmake_policy(SET CMP0007 NEW)  # keep empty columns (some rows have no MD5)

file(READ "${INPUT}" content)
# CMake lists split at semicolons, which the source column holds, except
# between square brackets, which some names hold.
string(REPLACE ";" "<semicolon>" content "${content}")
string(REPLACE "[" "<open>" content "${content}")
string(REPLACE "]" "<close>" content "${content}")
string(REPLACE "\r" "" content "${content}")
string(REPLACE "\n" ";" lines "${content}")

set(rows "")
set(number 0)
foreach(line IN LISTS lines)
  math(EXPR number "${number} + 1")
  if(number EQUAL 1 OR line STREQUAL "")
    continue()
  endif()
  string(REPLACE "\t" ";" fields "${line}")
  list(LENGTH fields count)
  if(NOT count EQUAL 6)
    message(FATAL_ERROR "${INPUT}:${number}: ${count} columns instead of 6")
  endif()
  list(GET fields 0 name)
  list(GET fields 1 size)
  list(GET fields 2 crc32)
  list(GET fields 4 sha1)
  string(LENGTH "${crc32}" crc32Length)
  string(LENGTH "${sha1}" sha1Length)
  if(NOT size MATCHES "^[0-9]+$" OR NOT crc32 MATCHES "^[0-9a-f]+$" OR NOT crc32Length EQUAL 8
     OR NOT sha1 MATCHES "^[0-9a-f]+$" OR NOT sha1Length EQUAL 40)
    message(FATAL_ERROR "${INPUT}:${number}: size, crc32 or sha1 malformed")
  endif()
  string(REPLACE "<semicolon>" ";" name "${name}")
  string(REPLACE "<open>" "[" name "${name}")
  string(REPLACE "<close>" "]" name "${name}")
  string(REPLACE "\\" "\\\\" name "${name}")
  string(REPLACE "\"" "\\\"" name "${name}")
  string(APPEND rows "    KnownDump{\"${name}\", ${size}u, 0x${crc32}u, \"${sha1}\"},\n")
endforeach()

set(text "// Generated from data/known_dumps.tsv at build time; do not edit.
#include \"core/known_dumps.h\"

#include <array>

namespace orvendel {
namespace {

constexpr std::array kKnownDumps{
${rows}};

}  // namespace

std::span<const KnownDump> KnownDumps() { return kKnownDumps; }

}  // namespace orvendel
")

# Rewritten only when it changes, so that an unchanged table compiles once.
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
