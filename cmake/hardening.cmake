# The hardening that Debian gives the programs it packages, for every GCC or Clang build:
# position-independent executables, a stack protector, format-string checks, and relocations made
# read-only and resolved at start (relro, now). Builds that optimise (Release, RelWithDebInfo,
# MinSizeRel) also get the checked string and memory functions of _FORTIFY_SOURCE=2, which need
# optimisation; the sanitizer build goes without them, as AddressSanitizer checks those calls itself.
if(MSVC)
  return()
endif()

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
if(NOT PELLIDOR_SANITIZE)
  add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endif()
if(NOT APPLE)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
