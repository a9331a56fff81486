korvane_bench(timetable_bench WIDGETS_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/timetable_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_timetable korvane_test_project)
