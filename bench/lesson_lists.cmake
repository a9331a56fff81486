korvane_bench(lesson_lists_bench WIDGETS_MAIN
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lesson_lists_bench.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_scheduling korvane_test_project)
