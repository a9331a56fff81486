korvane_bench(daily_report_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily_report_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_reports korvane_test_project)
