korvane_bench(dashboard_bench WIDGETS_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/dashboard_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_timetable korvane_test_project)
