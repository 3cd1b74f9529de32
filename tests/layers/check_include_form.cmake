# Every quoted include in src/ and tools/ names a library folder first ("link/link.h") and
# never climbs with "..": only then do the include roots decide what a file can reach.
#   cmake -DSOURCE_DIR=<source folder> -P check_include_form.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/src ${SOURCE_DIR}/src/*)
file(GLOB tools LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/tools ${SOURCE_DIR}/tools/*)
list(APPEND folders ${tools})
file(GLOB_RECURSE sources ${SOURCE_DIR}/src/*.h ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/tools/*.h ${SOURCE_DIR}/tools/*.cpp)

set(wrong)
foreach(source IN LISTS sources)
  file(STRINGS ${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" included "${line}")
    string(REGEX MATCH "^[^/]+" first "${included}")
    if(NOT included MATCHES "/" OR NOT first IN_LIST folders OR included MATCHES "(^|/)\\.\\.?(/|$)")
      file(RELATIVE_PATH name ${SOURCE_DIR} ${source})
      string(APPEND wrong "  ${name}: ${line}\n")
    endif()
  endforeach()
endforeach()
if(wrong)
  message(FATAL_ERROR "Includes that do not name their library's folder:\n${wrong}")
endif()
