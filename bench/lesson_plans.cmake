korvane_bench(lesson_plans_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lesson_plans_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_planning cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_documents_bridge
       korvane_cloud_client Qt6::Widgets QCoro6::Core)
