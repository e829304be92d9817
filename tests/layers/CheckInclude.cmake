# Compiles a source of one include, `#include "HEADER"`, with the include directories INCLUDES and
# definitions DEFINITIONS (lists), and checks the outcome EXPECTED: "compiles", or "missing" (the
# compiler stops because it does not find HEADER). The compiler's own directories (IMPLICIT) are
# left out, as the build leaves them out.

cmake_minimum_required(VERSION 3.25)

file(WRITE ${SOURCE} "#include \"${HEADER}\"\n")
set(arguments -std=c++${STANDARD} -fsyntax-only)
foreach(dir ${INCLUDES})
  if(NOT dir IN_LIST IMPLICIT)
    list(APPEND arguments -I${dir})
  endif()
endforeach()
foreach(definition ${DEFINITIONS})
  list(APPEND arguments -D${definition})
endforeach()
execute_process(COMMAND ${COMPILER} ${arguments} ${SOURCE}
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REPLACE ";" " " shown "${COMPILER};${arguments};${SOURCE}")
message("${shown}\n${output}")

string(REPLACE "." "\\." header_pattern "${HEADER}")
if(EXPECTED STREQUAL "compiles")
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${HEADER} should compile on this include path")
  endif()
elseif(EXPECTED STREQUAL "missing")
  if(result EQUAL 0)
    message(FATAL_ERROR "${HEADER} compiles on this include path: the layer can include it")
  endif()
  # GCC: "fatal error: H: No such file or directory"; clang: "fatal error: 'H' file not found".
  if(NOT output MATCHES "${header_pattern}'?: No such file or directory" AND NOT output MATCHES "'${header_pattern}' file not found")
    message(FATAL_ERROR "the compile failed, but not because ${HEADER} is missing from the include path")
  endif()
else()
  message(FATAL_ERROR "EXPECTED is compiles or missing, not ${EXPECTED}")
endif()
