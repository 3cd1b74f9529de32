# Precompiled headers. A clean build spends much of its time reading the same Qt, GoogleTest and
# standard headers again for every source file; the sets in cmake/precompiled/ are read once per
# build instead. There is one set per layer, so that a precompiled header never hands a library
# a header its layer hides: core.h (QtCore and the standard library) for the core libraries,
# widgets.h (also QtWidgets) for the window libraries, tests.h (also QtTest and GoogleTest) for
# the test programs; tests/layers checks that each library sees every header of its set. Project
# headers stay out: they change often, and the include roots decide who sees them.
#
# Each set is compiled once, by a small target of its own, and every target of its layer reuses
# it (REUSE_FROM). GCC takes a precompiled header only where each definition it was made with is
# the same, so the set's target links what the layer links and defines nothing else.
#
# A compiler launcher (ccache) turns them off: ccache does not cache a compile that uses one,
# and a warm cache is faster still. -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON or OFF decides otherwise.
if(CMAKE_CXX_COMPILER_LAUNCHER AND NOT DEFINED CMAKE_DISABLE_PRECOMPILE_HEADERS)
  set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()

set(PELLIDOR_PRECOMPILED_DIR ${CMAKE_CURRENT_LIST_DIR}/precompiled)
# What each set's own target links, as the targets of its layer do.
set(pellidor_precompiled_core Qt6::Core)
set(pellidor_precompiled_widgets Qt6::Widgets)
set(pellidor_precompiled_tests Qt6::Widgets Qt6::Test GTest::gtest)

# pellidor_precompiled_headers(target core|widgets|tests): the target's sources are compiled with
# that layer's set. The tests' set is first asked for in tests/, where its target must be for
# QtTest's definitions (the test folder) to be the test programs' own.
function(pellidor_precompiled_headers target layer)
  set(host pellidor_precompiled_${layer})
  if(NOT TARGET ${host})
    set(source ${CMAKE_BINARY_DIR}/precompiled/${layer}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The source that precompiles cmake/precompiled/${layer}.h.\n")
    add_library(${host} OBJECT ${source})
    set_target_properties(${host} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${host} PRIVATE ${pellidor_precompiled_${layer}})
    target_precompile_headers(${host} PRIVATE ${PELLIDOR_PRECOMPILED_DIR}/${layer}.h)
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
  if(NOT layer STREQUAL "widgets")
    # Outside the windows no class needs moc, so the target's moc file is empty: loading the
    # precompiled headers would be all its cost.
    get_target_property(folder ${target} BINARY_DIR)
    set_source_files_properties(${folder}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
  endif()
  # For tests/layers: the header set this target's sources see without including it.
  set_target_properties(${target} PROPERTIES PELLIDOR_PRECOMPILED_SET ${layer})
endfunction()
