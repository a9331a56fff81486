korvane_bench(catalogue_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_planning korvane_test_project)
