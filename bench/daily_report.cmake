korvane_bench(daily_report_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/daily_report_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/dashboard_bench_seed.cpp
          ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_reports cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_documents_bridge
       korvane_cloud_client Qt6::Widgets QCoro6::Core)
