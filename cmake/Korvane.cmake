# Shared helpers for the project's targets.

# Adds the subdirectory only when it has a CMakeLists.txt, so areas can grow one by one.
function(korvane_optional_subdirs)
  foreach(dir IN LISTS ARGN)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
      add_subdirectory(${dir})
    endif()
  endforeach()
endfunction()

# korvane_test(NAME [CORE] LABEL label SOURCES ... LIBS ... [ENV NAME=value ...] [PREFIX prefix])
# A GoogleTest program run by CTest with the offscreen platform and the given
# label. CORE: the program runs on a Qt Core application and loads no Gui.
# PREFIX goes before each test's name, so one suite can run in two programs.
function(korvane_test name)
  cmake_parse_arguments(T "CORE" "LABEL;TIMEOUT;PREFIX" "SOURCES;LIBS;ENV" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  add_executable(${name} ${T_SOURCES})
  if(T_CORE)
    set(support korvane_testsupport_core)
  else()
    set(support korvane_testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} ${support} GTest::gtest korvane_common)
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
  korvane_test_target(${T_LABEL} ${name})
endfunction()

# korvane_test_target(<label> <target>...): the targets a test of the label
# needs; `korvane_tests_<label>` builds them all (CI builds only the labels it
# runs under the sanitizers).
function(korvane_test_target label)
  set_property(GLOBAL APPEND PROPERTY KORVANE_TEST_LABELS ${label})
  set_property(GLOBAL APPEND PROPERTY KORVANE_TESTS_${label} ${ARGN})
endfunction()

# One target per test label, made once every test is known.
function(korvane_label_targets)
  get_property(labels GLOBAL PROPERTY KORVANE_TEST_LABELS)
  list(REMOVE_DUPLICATES labels)
  foreach(label IN LISTS labels)
    get_property(targets GLOBAL PROPERTY KORVANE_TESTS_${label})
    add_custom_target(korvane_tests_${label} DEPENDS ${targets})
  endforeach()
endfunction()

# korvane_bench(NAME [WIDGETS_MAIN] SOURCES ... LIBS ...): a Google Benchmark
# program, not run by CTest. WIDGETS_MAIN: bench/widgets_main.cpp is its main
# (offscreen QApplication); otherwise its sources hold one.
function(korvane_bench name)
  cmake_parse_arguments(B "WIDGETS_MAIN" "" "SOURCES;LIBS" ${ARGN})
  if(B_WIDGETS_MAIN)
    list(APPEND B_SOURCES ${PROJECT_SOURCE_DIR}/bench/widgets_main.cpp)
  endif()
  # The program's process set-up: its time zone pinned before main.
  list(APPEND B_SOURCES ${PROJECT_SOURCE_DIR}/bench/process_zone.cpp)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} korvane_deployment benchmark::benchmark korvane_common)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# korvane_area(<area> SOURCES ... [LINKS ...])
# One area of app/ as the static library korvane_<area>. An area links only
# what lies below it: korvane_area_base (app/main's records, paths, signed-in
# user and route registry; the toolkit; services; the cloud client; the
# plug-in clients) and the lower libraries named in LINKS (such as
# korvane_pdf or korvane_functions_client), never another area. A screen of
# another area is opened by name through the route registry; an area whose
# SOURCES hold <area>_routes.cpp registers its screens there, in
# korvane::<area>::registerRoutes(), which the shell calls at start-up. The
# build checks the rule: each area is also linked alone into
# korvane_<area>_alone, a shared library that may leave no symbol undefined.
function(korvane_area area)
  cmake_parse_arguments(A "" "" "SOURCES;LINKS" ${ARGN})
  set(lib korvane_${area})
  add_library(${lib} STATIC ${A_SOURCES})
  target_link_libraries(${lib} PUBLIC korvane_area_base ${A_LINKS} PRIVATE korvane_common)
  set_property(GLOBAL APPEND PROPERTY KORVANE_AREAS ${lib})
  if("${area}_routes.cpp" IN_LIST A_SOURCES)
    set_property(GLOBAL APPEND PROPERTY KORVANE_ROUTED_AREAS ${area})
  endif()
  korvane_link_alone(${lib})
endfunction()

# korvane_link_alone(<static library>): a shared library of the whole archive
# and its declared links only, with no undefined symbol allowed; it fails to
# link when the library uses code it does not link (a sideways reach).
function(korvane_link_alone lib)
  set(check ${lib}_alone)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${check}.cpp CONTENT "// ${lib} linked alone\n")
  add_library(${check} SHARED ${CMAKE_CURRENT_BINARY_DIR}/${check}.cpp)
  target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${lib}>")
  target_link_options(${check} PRIVATE -Wl,--no-undefined)
  set_target_properties(${check} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/link_checks)
  set_property(GLOBAL APPEND PROPERTY KORVANE_LINK_CHECKS ${check})
endfunction()

# korvane_copy_beside_test_programs(<library>)
# A library that its loader looks for beside the code holding the loader: a
# copy of it lies beside the test and benchmark programs, which hold the
# loader themselves.
function(korvane_copy_beside_test_programs library)
  foreach(folder IN ITEMS tests bench)
    add_custom_command(TARGET ${library} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${folder}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${library}> ${CMAKE_BINARY_DIR}/${folder}/
      VERBATIM)
  endforeach()
endfunction()
