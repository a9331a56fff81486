korvane_bench(calendar_editors_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/calendar_editors_bench.cpp
  LIBS korvane_calendar QCoro6::Core)
