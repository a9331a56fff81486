korvane_bench(functions_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/functions_bench.cpp
  LIBS korvane_functions_client Qt6::Network QCoro6::Core)
target_include_directories(functions_bench PRIVATE ${PROJECT_SOURCE_DIR}/tests/support)
