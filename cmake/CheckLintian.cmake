# cmake -DBUILD=<build folder> -P CheckLintian.cmake
# Runs Debian's package checker on the package in <build>/paquete with every
# tag shown (errors, warnings, information, pedantic): none may be left but
# those the package overrides, each with its reason.
cmake_minimum_required(VERSION 3.25)
find_program(lintian lintian)
if(NOT lintian)
  message(FATAL_ERROR "lintian is not installed (scripts/setup installs it)")
endif()
file(GLOB paquetes ${BUILD}/paquete/*.deb)
list(LENGTH paquetes n)
if(NOT n EQUAL 1)
  message(FATAL_ERROR "expected one package in ${BUILD}/paquete, found: ${paquetes}")
endif()
# Overridden tags are shown too (with their reasons), for the record.
execute_process(COMMAND ${lintian} --pedantic --display-info --show-overrides ${paquetes}
  RESULT_VARIABLE r OUTPUT_VARIABLE o ERROR_VARIABLE e)
message("${o}")
string(REGEX MATCHALL "(^|\n)[EWIP]: [^\n]*" etiquetas "${o}")
if(NOT r EQUAL 0 OR etiquetas)
  message(FATAL_ERROR "lintian (${r}) left tags on ${paquetes}:${etiquetas}\n${e}")
endif()
