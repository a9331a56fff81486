korvane_bench(reports_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/reports_bench.cpp LIBS korvane_pdf Qt6::Gui QCoro6::Core)
target_compile_definitions(reports_bench PRIVATE KORVANE_BENCH_ASSETS="${KORVANE_DATA}/veyra_assets")
add_dependencies(reports_bench korvane_assets)
