korvane_bench(term_plans_bench WIDGETS_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/term_plans_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_planning korvane_test_project)
