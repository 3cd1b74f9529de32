# Writes the program's version text into OUTPUT (a C++ source), run at every build:
#   cmake -DVERSION=0.1 -DSOURCE_DIR=... -DGIT=/usr/bin/git -DOUTPUT=.../version.cpp -P version.cmake
# The text is the project's version, followed in a git checkout by "git describe" in brackets. A
# source tree without .git (a tarball) gets the project's version alone. The file is rewritten
# only when the text changes, so an unchanged version rebuilds nothing.
set(text "${VERSION}")
if(GIT AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT}" describe --tags --always --dirty
                  WORKING_DIRECTORY "${SOURCE_DIR}"
                  OUTPUT_VARIABLE described OUTPUT_STRIP_TRAILING_WHITESPACE
                  RESULT_VARIABLE failed ERROR_QUIET)
  if(NOT failed AND described)
    set(text "${VERSION} (${described})")
  endif()
endif()
set(source "// Written by cmake/version.cmake at build time.\n#include \"cli/version.h\"\n\nconst char* pellidor::cli::version()\n{\n    return \"${text}\";\n}\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL source)
  file(WRITE "${OUTPUT}" "${source}")
endif()
