# Shared helpers for the project's targets.

# Adds the subdirectory only when it has a CMakeLists.txt, so areas can grow one by one.
function(korvane_optional_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# korvane_test(NAME LABEL label SOURCES ... LIBS ... [ENV NAME=value ...] [PREFIX prefix])
# A GoogleTest program run by CTest with the offscreen platform and the given label.
# PREFIX goes before each test's name, so one suite can run in two programs.
function(korvane_test name)
  cmake_parse_arguments(T "" "LABEL;TIMEOUT;PREFIX" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} korvane_testsupport GTest::gtest)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # The test program sets its environment itself (see tests/support/test_main.cpp):
  # list-valued test properties do not survive test discovery.
  list(JOIN T_ENV "|" _env)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cpp
    CONTENT "extern const char *const korvaneTestEnvironment = \"${_env}\";\n")
  target_sources(${name} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}_env.cpp)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST TEST_PREFIX "${T_PREFIX}"
    PROPERTIES LABELS ${T_LABEL} TIMEOUT ${T_TIMEOUT} ENVIRONMENT QT_QPA_PLATFORM=offscreen)
endfunction()

# korvane_bench(NAME SOURCES ... LIBS ...): a Google Benchmark program, not run by CTest.
function(korvane_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
