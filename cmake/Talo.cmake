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
  # Every build compiles the sources 32 at a time in one unit (TALO_UNITY_BATCH_SIZE), as
  # the test programs (see talo_test): a source's own code is the smaller part of its
  # cost, the larger the headers and the inline functions and templates they make it
  # compile, which a unit then compiles once for all its sources (under the sanitizers 16
  # a unit take a quarter less time than 8, and 32 a sixth less than 16). A source whose
  # file-local names clash with another's, or whose system headers clash with the
  # platform's, is set apart with the source property SKIP_UNITY_BUILD_INCLUSION in its
  # library's CMakeLists, saying why.
  if(TALO_UNITY_LIBRARIES)
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TALO_UNITY_BATCH_SIZE})
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# One GoogleTest executable per library; its sources are every .cpp in tests/.
# The executable is one CTest test: GoogleTest runs all of its cases in one process (a
# process per case would start the program, its modules and the sanitizers' run-time
# over a thousand times a run), and a failure shows the program's output with the failed
# cases listed at its end. One case runs by itself with --gtest_filter=Suite.Case.
# A program whose cases take a minute or more gives SHARDS <n>: it is then n CTest tests
# <name>.<i>of<n>, each running every n-th case (GoogleTest's sharding), which ctest
# runs side by side like the other programs, so that the cores stay busy to the end.
# talo_test(NAME [SHARDS <n>] DEPS <targets...>)
function(talo_test name)
  if(NOT TALO_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "SHARDS" "DEPS;SOURCES" ${ARGN})
  if(NOT ARG_SOURCES)
    file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  endif()
  if(NOT ARG_SOURCES)
    return()
  endif()
  add_executable(${name} ${ARG_SOURCES})
  # Test sources are compiled 32 at a time in one unit (TALO_TEST_UNITY_BATCH_SIZE): most
  # of a test file's cost is the test framework and the library headers it instantiates,
  # which one unit then compiles once for all of them (under the sanitizers 16 a unit take
  # a fifth less time than 8, and 32 two fifths less than 16; a unit of 32 needs about
  # 1.5 GB).
  # A test file whose names clash with another's is set apart with the source property
  # SKIP_UNITY_BUILD_INCLUSION in its library's CMakeLists. GCC's warning about test fixtures
  # in an unnamed namespace is meant for headers, and the unit includes the files as such.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${TALO_TEST_UNITY_BATCH_SIZE})
  target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  talo_checked_lightly(${name})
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
  # A program that hangs fails the run with its name instead of holding it to the end.
  if(NOT ARG_SHARDS OR ARG_SHARDS LESS 2)
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    return()
  endif()
  # The shards of the slow programs start first (COST; ctest knows no test's time on a
  # fresh tree), and the quick programs fill the cores around them.
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    math(EXPR number "${index} + 1")
    set(test ${name}.${number}of${ARG_SHARDS})
    add_test(NAME ${test} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${test} PROPERTIES TIMEOUT 1800 COST 100
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

# Under the sanitizers, a test or benchmark program's own units are compiled without line
# tables, without AddressSanitizer's checks of locals used out of their scope and without
# UndefinedBehaviorSanitizer's check of each object's dynamic type at its member accesses:
# most of a test unit's compile is the code the test framework's assertions expand to; the
# first two made the test units' compile a fifth longer (over a whole cold build, against
# the library units), the type check a third longer again. The libraries' own units keep all
# three, so a wrong downcast or a member call on an object of the wrong type in a library
# is still reported; where a program's unit also compiles a library's inline function, the
# program may keep that copy, without these checks, and a report names its frames without
# their line. Every other check holds in the programs as in the libraries.
function(talo_checked_lightly target)
  if(TALO_SANITIZE)
    target_compile_options(${target} PRIVATE -g0 -fno-sanitize-address-use-after-scope -fno-sanitize=vptr)
  endif()
endfunction()

# A library takes part in plat::StartModules by defining Initialize<Library>() and
# Finalize<Library>() in one source file and calling talo_module(<target> <Library>),
# which makes every program that links the library link that file too.
function(talo_module target library)
  string(LENGTH "Initialize${library}" len)
  target_link_options(${target} INTERFACE "LINKER:--undefined=_Z${len}Initialize${library}v")
endfunction()

# The static libraries of this project that a target links, directly or through other
# libraries: talo_linked_archives(<target> <out-variable>).
function(talo_linked_archives target out)
  set(archives)
  set(seen ${target})
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo t)
    get_target_property(type ${t} TYPE)
    get_target_property(imported ${t} IMPORTED)
    if(type STREQUAL "STATIC_LIBRARY" AND NOT imported)
      list(APPEND archives ${t})
    endif()
    foreach(property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(deps ${t} ${property})
      if(NOT deps)
        continue()
      endif()
      foreach(dep ${deps})
        # A private dependency of a static library reaches its users as $<LINK_ONLY:dep>.
        string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" dep "${dep}")
        if(TARGET ${dep} AND NOT dep IN_LIST seen)
          list(APPEND seen ${dep})
          list(APPEND todo ${dep})
        endif()
      endforeach()
    endforeach()
  endwhile()
  set(${out} ${archives} PARENT_SCOPE)
endfunction()

# A program whose libraries define one name twice must not link. For functions and
# variables a check over every member of its archives runs before each link
# (CheckUniqueSymbols.sh); classes, enumerations, inline functions and macros of one name
# are found by compiling every header of those libraries in one translation unit.
# talo_one_definition(<program>)
function(talo_one_definition program)
  talo_linked_archives(${program} archives)
  set(files)
  set(headers)
  foreach(archive ${archives})
    list(APPEND files $<TARGET_FILE:${archive}>)
    get_target_property(dir ${archive} SOURCE_DIR)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${dir}/*.h)
    list(APPEND headers ${found})
  endforeach()
  add_custom_command(TARGET ${program} PRE_LINK
    COMMAND sh ${PROJECT_SOURCE_DIR}/cmake/CheckUniqueSymbols.sh ${program} ${files}
    COMMENT "Checking that the libraries of ${program} define each name once"
    VERBATIM)

  list(FILTER headers EXCLUDE REGEX "/(tests|testing)/")
  list(REMOVE_DUPLICATES headers)
  list(SORT headers)
  set(content "// Every header of the libraries ${program} links, generated by talo_one_definition.\n")
  foreach(header ${headers})
    file(RELATIVE_PATH name ${PROJECT_SOURCE_DIR} ${header})
    string(APPEND content "#include \"${name}\"\n")
  endforeach()
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${program}-headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "${content}" @ONLY)
  add_library(${program}-headers OBJECT ${source})
  target_link_libraries(${program}-headers PRIVATE ${archives})
  # A macro defined twice is only a warning to the compiler.
  target_compile_options(${program}-headers PRIVATE -Werror)
  add_dependencies(${program} ${program}-headers)
endfunction()
