# The document database: client, bridge, local backend, policy, durability.
set(KORVANE_DOCUMENTS_TEST_LIBS cloud_local_documents cloud_documents_bridge korvane_cloud_client QCoro6::Core)

korvane_test(documents_semantics_test LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_semantics_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

korvane_test(documents_live_test LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_live_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

korvane_test(documents_policy_test LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_policy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})
