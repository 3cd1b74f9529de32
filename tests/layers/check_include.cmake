# One case of the layers check:
#   cmake -DCOMPILER=c++ -DFLAGS=<build>/tests/layers/<library> -DHEADER=nonmain/ui/word_dialog.h
#         -DVERDICT=sees|hides -DPROBE=<file.cpp> -P check_include.cmake
# Preprocesses `#include "HEADER"` (<HEADER> for a Qt class such as QWidget) with the include
# folders and definitions listed in FLAGS.includes and FLAGS.definitions. "sees": it must succeed.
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

# The header itself must be the one not found, not a header it includes.
# GCC: "fatal error: x.h: No such file or directory"; Clang: "fatal error: 'x.h' file not found".
string(FIND "${errors}" "${HEADER}: No such file or directory" gccMissing)
string(FIND "${errors}" "'${HEADER}' file not found" clangMissing)
set(missing FALSE)
if(failed AND (gccMissing GREATER_EQUAL 0 OR clangMissing GREATER_EQUAL 0))
  set(missing TRUE)
endif()

if(VERDICT STREQUAL "sees" AND failed)
  message(FATAL_ERROR "${HEADER} is not reached with the library's include folders:\n${errors}")
elseif(VERDICT STREQUAL "hides" AND NOT failed)
  message(FATAL_ERROR "${HEADER} is reached with the library's include folders, which must not reach it")
elseif(VERDICT STREQUAL "hides" AND NOT missing)
  message(FATAL_ERROR "${HEADER} failed for another reason than a missing header:\n${errors}")
endif()
