korvane_bench(catalogue_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/catalogue_bench.cpp ${CMAKE_CURRENT_LIST_DIR}/bench_session.cpp
  LIBS korvane_planning cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_documents_bridge
       korvane_cloud_client QCoro6::Core)
