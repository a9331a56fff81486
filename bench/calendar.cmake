korvane_bench(calendar_bench SOURCES calendar_bench.cpp LIBS korvane_shell)
