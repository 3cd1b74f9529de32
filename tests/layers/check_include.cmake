# One case of the layers check:
#   cmake -DCOMPILER=c++ -DFLAGS=<build>/tests/layers/<library> -DHEADER=nonmain/ui/word_dialog.h
#         -DVERDICT=sees|hides -DPROBE=<file.cpp> -P check_include.cmake
# Compiles `#include "HEADER"` (<HEADER> for a Qt class such as QWidget) with the include folders
# and definitions listed in FLAGS.includes and FLAGS.definitions. "sees": it must compile.
# "hides": it must fail because the header is not found, and for no other reason.
cmake_minimum_required(VERSION 3.25)
if(HEADER MATCHES "\\.h$")
  set(line "#include \"${HEADER}\"\n")
else()
  set(line "#include <${HEADER}>\n")
endif()
file(WRITE ${PROBE} "${line}")

file(STRINGS ${FLAGS}.includes includes)
file(STRINGS ${FLAGS}.definitions definitions)
list(TRANSFORM includes PREPEND -I)
list(TRANSFORM definitions PREPEND -D)
execute_process(COMMAND ${COMPILER} -std=c++20 -fPIC -E -o ${PROBE}.i ${definitions} ${includes} ${PROBE}
                RESULT_VARIABLE failed ERROR_VARIABLE errors OUTPUT_VARIABLE errors)

# GCC: "fatal error: x.h: No such file or directory"; Clang: "fatal error: 'x.h' file not found".
string(FIND "${errors}" "${HEADER}" named)
set(missing FALSE)
if(failed AND named GREATER_EQUAL 0 AND errors MATCHES "No such file or directory|file not found")
  set(missing TRUE)
endif()

if(VERDICT STREQUAL "sees" AND failed)
  message(FATAL_ERROR "${HEADER} does not compile with the library's include folders:\n${errors}")
elseif(VERDICT STREQUAL "hides" AND NOT failed)
  message(FATAL_ERROR "${HEADER} compiles with the library's include folders, which must not reach it")
elseif(VERDICT STREQUAL "hides" AND NOT missing)
  message(FATAL_ERROR "${HEADER} failed for another reason than a missing header:\n${errors}")
endif()
