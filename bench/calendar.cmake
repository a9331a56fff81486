korvane_bench(calendar_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/calendar_bench.cpp LIBS korvane_calendar)
