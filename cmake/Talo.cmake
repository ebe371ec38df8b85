# One static library per folder; its sources are every .cpp beside the CMakeLists.
# talo_library(NAME DEPS <targets...>)
function(talo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    # A library whose sources are not written yet: an interface of headers only.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
endfunction()

# One GoogleTest executable per library; its sources are every .cpp in tests/.
# The executable is one CTest test: GoogleTest runs all of its cases in one process (a
# process per case would start the program, its modules and the sanitizers' run-time
# over a thousand times a run), and a failure shows the program's output with the failed
# cases listed at its end. One case runs by itself with --gtest_filter=Suite.Case.
# talo_test(NAME DEPS <targets...>)
function(talo_test name)
  if(NOT TALO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Test sources are compiled a few at a time in one unit: most of a test file's cost is
  # the test framework and the library headers it instantiates, which one unit then
  # compiles once for all of them.
  # A test file whose names clash with another's is set apart with the source property
  # SKIP_UNITY_BUILD_INCLUSION in its library's CMakeLists. GCC's warning about test fixtures
  # in an unnamed namespace is meant for headers, and the unit includes the files as such.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  # The program's paths (platform/testmain/TestPaths.h) in a unit of their own.
  set(paths ${CMAKE_CURRENT_BINARY_DIR}/${name}_paths.cpp)
  file(CONFIGURE OUTPUT ${paths} CONTENT [[
#include "platform/testmain/TestPaths.h"
const char* plat::test::SourceDir() { return "@PROJECT_SOURCE_DIR@"; }
const char* plat::test::TestDataDir() { return "@CMAKE_CURRENT_SOURCE_DIR@/tests/data"; }
]] @ONLY)
  target_sources(${name} PRIVATE ${paths})
  set_source_files_properties(${paths} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} talo_test_main GTest::gtest)
  add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # A program that hangs fails the run with its name instead of holding it to the end.
  set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
endfunction()

# A library takes part in plat::StartModules by defining Initialize<Library>() and
# Finalize<Library>() in one source file and calling talo_module(<target> <Library>),
# which makes every program that links the library link that file too.
function(talo_module target library)
  string(LENGTH "Initialize${library}" len)
  target_link_options(${target} INTERFACE "LINKER:--undefined=_Z${len}Initialize${library}v")
endfunction()
