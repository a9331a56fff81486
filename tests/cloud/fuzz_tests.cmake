# The documents fuzzer: its own clang build (libFuzzer with AddressSanitizer
# and UndefinedBehaviorSanitizer), run for 60 s as a test. Without clang the
# test is skipped (77).
find_program(KORVANE_CLANGXX NAMES clang++ clang++-14)
set(KORVANE_FUZZER ${CMAKE_BINARY_DIR}/fuzz/documents_fuzz)
if(KORVANE_CLANGXX)
  set(fuzz_args
    -DCMAKE_CXX_COMPILER:FILEPATH=${KORVANE_CLANGXX}
    -DCMAKE_BUILD_TYPE:STRING=RelWithDebInfo
    -DKORVANE_SOURCE_DIR:PATH=${PROJECT_SOURCE_DIR})
  if(CCACHE_PROGRAM)
    list(APPEND fuzz_args -DCMAKE_CXX_COMPILER_LAUNCHER:FILEPATH=${CCACHE_PROGRAM})
  endif()
  include(ExternalProject)
  ExternalProject_Add(documents_fuzz_build
    SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/fuzz
    BINARY_DIR ${CMAKE_BINARY_DIR}/fuzz
    CMAKE_GENERATOR Ninja
    CMAKE_CACHE_ARGS ${fuzz_args}
    BUILD_ALWAYS ON
    INSTALL_COMMAND "")
  korvane_test_target(cloud documents_fuzz_build)
endif()
add_test(NAME DocumentsFuzz.DecodedRequestsThroughTheStore
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/fuzz/run_fuzz.sh ${KORVANE_FUZZER} 60)
set_tests_properties(DocumentsFuzz.DecodedRequestsThroughTheStore PROPERTIES
  LABELS cloud SKIP_RETURN_CODE 77 TIMEOUT 240)
