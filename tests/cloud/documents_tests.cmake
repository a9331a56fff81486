# The document database: client, bridge, local backend, policy, durability.
set(KORVANE_DOCUMENTS_TEST_LIBS cloud_local_documents cloud_documents_bridge korvane_cloud_client korvane_test_project QCoro6::Core)

korvane_test(documents_semantics_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_semantics_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

korvane_test(documents_live_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_live_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

korvane_test(documents_policy_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_policy_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

add_executable(documents_crash_child ${CMAKE_CURRENT_LIST_DIR}/documents_crash_child.cpp)
target_link_libraries(documents_crash_child PRIVATE cloud_local_documents korvane_common)
set_target_properties(documents_crash_child PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
korvane_test(documents_durability_test CORE LABEL cloud TIMEOUT 300
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_durability_test.cpp
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS} SQLite::SQLite3)
target_compile_definitions(documents_durability_test PRIVATE KORVANE_CRASH_CHILD="$<TARGET_FILE:documents_crash_child>")
add_dependencies(documents_durability_test documents_crash_child)

korvane_test(documents_admin_tool_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_admin_tool_test.cpp
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS} cloud_local_auth)
target_compile_definitions(documents_admin_tool_test PRIVATE KORVANE_ADMIN="$<TARGET_FILE:korvane_admin>"
  KORVANE_FIXTURES="${CMAKE_CURRENT_LIST_DIR}/fixtures")
add_dependencies(documents_admin_tool_test korvane_admin)

korvane_test(documents_index_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_index_test.cpp
  LIBS cloud_local_documents)

korvane_test(documents_limits_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_limits_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})

korvane_test(documents_sync_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/documents_sync_test.cpp ${CMAKE_CURRENT_LIST_DIR}/documents_fixture.h
  LIBS ${KORVANE_DOCUMENTS_TEST_LIBS})
