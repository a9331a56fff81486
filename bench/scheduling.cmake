korvane_bench(scheduling_bench WIDGETS_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/scheduling_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_scheduling korvane_test_project)
