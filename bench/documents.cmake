korvane_bench(documents_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_bench.cpp LIBS cloud_local_documents SQLite::SQLite3)
