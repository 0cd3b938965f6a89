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

# analyzer_xvfb_test(NAME SCRIPT script.py PROGRAM target [SOURCES a.cpp ... LIBS x y] [ARGS ...]
#                    [LABELS gui ...] [TIMEOUT s] [RESOURCE_LOCK name] [RUN_SERIAL])
# A window program on a real X server: the script (beside the calling CMakeLists.txt, on the Xvfb kit
# testsupport/xvfb_kit.py) starts `PROGRAM` (--program) with ARGS and keeps its pictures under
# build/test-artefacts/ (--artefacts). With SOURCES, PROGRAM is built here from them and LIBS.
# Registered whether or not Xvfb and the X tools are installed: a missing one fails the test by name.
function(analyzer_xvfb_test NAME)
  if(NOT ANALYZER_TESTS)
    return()
  endif()
  cmake_parse_arguments(X "RUN_SERIAL" "SCRIPT;PROGRAM;TIMEOUT;RESOURCE_LOCK" "SOURCES;LIBS;ARGS;LABELS" ${ARGN})
  if(NOT X_SCRIPT OR NOT X_PROGRAM)
    message(FATAL_ERROR "analyzer_xvfb_test(${NAME}): SCRIPT and PROGRAM are required")
  endif()
  if(NOT X_LABELS)
    set(X_LABELS gui)
  endif()
  if(NOT X_TIMEOUT)
    set(X_TIMEOUT 60)
  endif()
  if(X_SOURCES)
    add_executable(${X_PROGRAM} ${X_SOURCES})
    target_link_libraries(${X_PROGRAM} PRIVATE ${X_LIBS})
  endif()
  # -B: the kit's scripts import each other; no bytecode is written into the source tree.
  add_test(NAME ${NAME}
           COMMAND Python3::Interpreter -B ${CMAKE_CURRENT_SOURCE_DIR}/${X_SCRIPT} ${X_ARGS}
                   --program $<TARGET_FILE:${X_PROGRAM}> --artefacts ${CMAKE_BINARY_DIR}/test-artefacts)
  set_tests_properties(${NAME} PROPERTIES LABELS "${X_LABELS}" TIMEOUT ${X_TIMEOUT})
  if(X_RESOURCE_LOCK)
    set_tests_properties(${NAME} PROPERTIES RESOURCE_LOCK ${X_RESOURCE_LOCK})
  endif()
  if(X_RUN_SERIAL)
    set_tests_properties(${NAME} PROPERTIES RUN_SERIAL TRUE)
  endif()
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
    # A benchmark stopped by SkipWithError (a peer that did not answer, a stalled stream) still exits 0;
    # the line its report prints fails the run.
    set_tests_properties(${NAME}.smoke PROPERTIES LABELS bench TIMEOUT 300 FAIL_REGULAR_EXPRESSION "ERROR OCCURRED")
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

# analyzer_pc_test_homes(): every test program of the PC suite (a program in a tests folder under pc/)
# starts with a home and XDG folders of its own under a temporary folder (testsupport/PcTestHome.cpp),
# so that Qt, the settings store and the locks write nothing into the user's home. Called once, at the
# end of the top-level CMakeLists.txt, when every target exists.
function(analyzer_pc_test_homes)
  if(NOT TARGET PcTestHome OR NOT EXISTS ${CMAKE_SOURCE_DIR}/pc)
    return()
  endif()
  _analyzer_compiled_targets_below(${CMAKE_SOURCE_DIR}/pc _entries)
  foreach(_entry ${_entries})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 _dir)
    list(GET _entry 1 _target)
    get_target_property(_type ${_target} TYPE)
    if(_type STREQUAL "EXECUTABLE" AND _dir MATCHES "/tests(/|$)")
      target_sources(${_target} PRIVATE $<TARGET_OBJECTS:PcTestHome>)
    endif()
  endforeach()
endfunction()

# analyzer_optimise_test_code(): test code (sources under a `tests/` folder and testsupport/) builds
# at -Og. Compiling it is most of the suite's build time and its own speed hardly matters; product
# sources, benchmarks (with the test sources they borrow, so their figures stay comparable) and
# whatever a test links keep the build type's optimisation. Called once, at
# the end of the top-level CMakeLists.txt, when every target exists.
# _analyzer_compiled_targets_below(dir out): "<directory>|<target>" for every program and library
# defined in `dir` and the directories below it, those of a subdirectory first.
function(_analyzer_compiled_targets_below dir out)
  set(_found)
  get_property(_subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(_sub ${_subdirs})
    _analyzer_compiled_targets_below(${_sub} _below)
    list(APPEND _found ${_below})
  endforeach()
  get_property(_targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(_target ${_targets})
    get_target_property(_type ${_target} TYPE)
    if(_type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
      list(APPEND _found "${dir}|${_target}")
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
endfunction()

function(analyzer_optimise_test_code)
  _analyzer_compiled_targets_below(${CMAKE_SOURCE_DIR} _entries)
  foreach(_entry ${_entries})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 dir)
    list(GET _entry 1 _target)
    if(dir MATCHES "/bench$")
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
      _analyzer_reuse_test_headers(${_target})
    endif()
  endforeach()
endfunction()

# A GoogleTest program of test code only takes GoogleTest's header precompiled (testsupport's
# TestHeaders). Not a program that some library makes position-independent (-fPIC, Qt's): a header
# precompiled with -fPIE is not valid there.
function(_analyzer_reuse_test_headers target)
  get_target_property(_type ${target} TYPE)
  if(target STREQUAL "TestHeaders")
    _analyzer_ccache_for_pch(${target})
  endif()
  if(NOT TARGET TestHeaders OR target STREQUAL "TestHeaders" OR NOT _type STREQUAL "EXECUTABLE")
    return()
  endif()
  get_target_property(_libs ${target} LINK_LIBRARIES)
  if(NOT "GTest::gtest_main" IN_LIST _libs AND NOT "GTest::gtest" IN_LIST _libs)
    return()
  endif()
  set(_seen)
  _analyzer_needs_pic(${target} _pic _seen)
  if(_pic)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM TestHeaders)
  _analyzer_ccache_for_pch(${target})
endfunction()

# ccache caches a compile that makes or takes a precompiled header only with this sloppiness; test code
# has no time macros (a product source may: its launcher stays the plain one).
function(_analyzer_ccache_for_pch target)
  if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache")
    set_target_properties(${target} PROPERTIES CXX_COMPILER_LAUNCHER
      "env;CCACHE_SLOPPINESS=pch_defines,time_macros;${CMAKE_CXX_COMPILER_LAUNCHER}")
  endif()
endfunction()

# Whether `target` or a library it links (directly or through others) makes its users position-independent.
function(_analyzer_needs_pic target out seen)
  set(_found OFF)
  foreach(_property LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_libs ${target} ${_property})
    if(NOT _libs)
      continue()
    endif()
    foreach(_lib ${_libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" _lib "${_lib}")
      # Qt's libraries make their users -fPIC; imported in a subdirectory, they are no targets here.
      if(_lib MATCHES "^Qt[0-9]*::")
        set(_found ON)
        break()
      endif()
      if(NOT TARGET ${_lib} OR _lib IN_LIST ${seen})
        continue()
      endif()
      list(APPEND ${seen} ${_lib})
      get_target_property(_pic ${_lib} INTERFACE_POSITION_INDEPENDENT_CODE)
      get_target_property(_options ${_lib} INTERFACE_COMPILE_OPTIONS)
      if(_pic OR _options MATCHES "-fPIC")
        set(_found ON)
        break()
      endif()
      _analyzer_needs_pic(${_lib} _found ${seen})
      if(_found)
        break()
      endif()
    endforeach()
    if(_found)
      break()
    endif()
  endforeach()
  set(${out} ${_found} PARENT_SCOPE)
  set(${seen} ${${seen}} PARENT_SCOPE)
endfunction()

# analyzer_unify_product_code(): each product target named in ANALYZER_UNITY_TARGETS compiles its
# sources in batches of ANALYZER_UNITY_BATCH as one source each (a unity build): each file no longer
# parses the standard, ACE, RapidJSON or Qt headers again, most of a product source's compile. Targets
# with sources under `tests/` or `bench/` folders are left to analyzer_optimise_test_code. Called once,
# at the end of the top-level CMakeLists.txt, when every target exists.
# File-local names then share one translation unit per batch: a second definition of the same name is a
# compile error, but a file-local function overloaded by another file of the same namespace, a
# using-directive or a macro left defined would change what a later file of the batch calls, and a
# static library's single object brings every file into a program that needed one. Name a target only
# once it is checked for these.
set(ANALYZER_UNITY_BATCH 16 CACHE STRING "Product sources compiled together in a unity build (0: no unity build)")
function(analyzer_unify_product_code)
  if(NOT ANALYZER_UNITY_BATCH OR ANALYZER_FUZZ)
    return()
  endif()
  _analyzer_compiled_targets_below(${CMAKE_SOURCE_DIR} _entries)
  foreach(_entry ${_entries})
    string(REPLACE "|" ";" _entry "${_entry}")
    list(GET _entry 0 dir)
    list(GET _entry 1 _target)
    if(dir MATCHES "/(tests|bench|fuzz)(/|$)" OR dir MATCHES "/testsupport$" OR NOT _target IN_LIST ANALYZER_UNITY_TARGETS)
      continue()
    endif()
    get_target_property(_unity ${_target} UNITY_BUILD)
    if(_unity)
      continue()
    endif()
    get_target_property(_sources ${_target} SOURCES)
    set(_count 0)
    set(_mixed OFF)
    foreach(_source ${_sources})
      if(_source MATCHES "^\\$<")
        continue()
      endif()
      get_filename_component(_abs ${_source} ABSOLUTE BASE_DIR ${dir})
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${_abs})
      if(_rel MATCHES "(^|/)(tests|bench)/|^testsupport/")
        set(_mixed ON)
      elseif(_abs MATCHES "\\.(cpp|cc)$")
        math(EXPR _count "${_count} + 1")
      endif()
    endforeach()
    if(_mixed OR _count LESS 3)
      continue()
    endif()
    set_target_properties(${_target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ANALYZER_UNITY_BATCH})
  endforeach()
endfunction()
