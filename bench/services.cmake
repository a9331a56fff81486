korvane_bench(services_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/services_bench.cpp LIBS korvane_services)
