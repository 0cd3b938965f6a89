# Helpers shared by every directory's CMakeLists.txt.

# analyzer_add_subdirectories(dir ...): add each listed directory that has a CMakeLists.txt;
# `tests` and `bench` folders only when tests and benchmarks are built.
macro(analyzer_add_subdirectories)
  foreach(_dir ${ARGN})
    get_filename_component(_leaf ${_dir} NAME)
    if((_leaf STREQUAL "tests" AND NOT ANALYZER_TESTS) OR (_leaf STREQUAL "bench" AND NOT ANALYZER_BENCH))
      continue()
    endif()
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_dir}/CMakeLists.txt)
      add_subdirectory(${_dir})
    endif()
  endforeach()
endmacro()

# analyzer_test(NAME SOURCES a.cpp ... LIBS x y [LABEL unit|integration|gui] [TIMEOUT s] [ENVIRONMENT VAR=value])
# One GoogleTest executable; every test case becomes its own CTest entry so ctest -j runs them in parallel.
function(analyzer_test NAME)
  if(NOT ANALYZER_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "LABEL;TIMEOUT;ENVIRONMENT" "SOURCES;LIBS" ${ARGN})
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${NAME} ${T_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${T_LIBS} TestSupport GTest::gtest_main GTest::gmock)
  set(props LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT})
  if(T_ENVIRONMENT)
    list(APPEND props ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
  gtest_discover_tests(${NAME}
    WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()

# analyzer_bench(NAME SOURCES a.cpp ... LIBS x y): a Google Benchmark program, run by CTest only as a short smoke run.
function(analyzer_bench NAME)
  if(NOT ANALYZER_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${NAME} ${B_SOURCES})
  target_link_libraries(${NAME} PRIVATE ${B_LIBS} benchmark::benchmark_main)
  if(ANALYZER_TESTS)
    add_test(NAME ${NAME}.smoke COMMAND ${NAME} --benchmark_min_time=0.001)
    set_tests_properties(${NAME}.smoke PROPERTIES LABELS bench TIMEOUT 300)
  endif()
endfunction()

# analyzer_bench_peers(BENCH target ...): programs a benchmark starts (servers, seeders, peers).
# Some peers live beside the tests and exist only when tests are built; the check runs once every
# directory is configured, so the order of directories does not matter.
function(analyzer_bench_peers NAME)
  if(TARGET ${NAME})
    # The deferred call reads its arguments when it runs, so the names are written into it now.
    string(REPLACE ";" " " _peers "${ARGN}")
    cmake_language(EVAL CODE
      "cmake_language(DEFER DIRECTORY \"${CMAKE_SOURCE_DIR}\" CALL _analyzer_bench_peers_now ${NAME} ${_peers})")
  endif()
endfunction()
function(_analyzer_bench_peers_now NAME)
  foreach(_peer ${ARGN})
    if(TARGET ${_peer})
      add_dependencies(${NAME} ${_peer})
    endif()
  endforeach()
endfunction()

# analyzer_optimise_test_code(): test code (sources under a `tests/` folder and testsupport/) builds
# at -Og. Compiling it is most of the suite's build time and its own speed hardly matters; product
# sources, benchmarks (with the test sources they borrow, so their figures stay comparable) and
# whatever a test links keep the build type's optimisation. Called once, at
# the end of the top-level CMakeLists.txt, when every target exists.
function(analyzer_optimise_test_code)
  _analyzer_optimise_test_code_in(${CMAKE_SOURCE_DIR})
endfunction()
function(_analyzer_optimise_test_code_in dir)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _analyzer_optimise_test_code_in(${_sub})
  endforeach()
  if(dir MATCHES "/bench$")
    return()
  endif()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(NOT _type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      continue()
    endif()
    get_target_property(_sources ${_target} SOURCES)
    set(_test_sources)
    set(_other_sources 0)
    foreach(_source ${_sources})
      if(_source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(_abs ${_source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
      if(_rel MATCHES "(^|/)tests/.*\\.(cpp|cc|c)$|^testsupport/.*\\.(cpp|cc|c)$")
        list(APPEND _test_sources ${_abs})
      elseif(_rel MATCHES "\\.(cpp|cc|c)$")
        set(_other_sources 1)
      endif()
    endforeach()
    if(NOT _test_sources)
      continue()
    endif()
    if(_other_sources)
      foreach(_abs ${_test_sources})
        set_property(SOURCE ${_abs} DIRECTORY ${dir} APPEND PROPERTY COMPILE_OPTIONS -Og)
      endforeach()
    else()
      # A program of test code only compiles as one source: each of its files would otherwise parse
      # GoogleTest and the code under test again, most of the suite's build time.
      # (A fixture in an anonymous namespace is then in an included file, which GCC would warn of.)
      target_compile_options(${_target} PRIVATE -Og -Wno-subobject-linkage)
      set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
    endif()
  endforeach()
endfunction()
