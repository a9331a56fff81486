korvane_bench(planning_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/planning_bench.cpp LIBS korvane_planning)
