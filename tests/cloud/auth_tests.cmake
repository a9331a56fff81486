# Accounts, stored files, app initialisation and push messaging, through the
# bridges and the local project.
korvane_test(cloud_auth_tests CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth_local_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/storage_local_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app_init_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/messaging_tests.cpp
  LIBS cloud_local_auth cloud_auth_bridge cloud_app_bridge cloud_storage_bridge korvane_cloud_client
       Qt6::Network QCoro6::Core)

# A whole local project with two teachers: the probes that once broke it.
korvane_test(project_faults_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_faults_test.cpp ${CMAKE_CURRENT_LIST_DIR}/project_fixture.h
  LIBS cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_app_bridge cloud_storage_bridge
       cloud_documents_bridge korvane_cloud_client Qt6::Network QCoro6::Core)
target_compile_definitions(project_faults_test PRIVATE KORVANE_ADMIN="$<TARGET_FILE:korvane_admin>")
add_dependencies(project_faults_test korvane_admin)

# The download server from outside: odd requests, never-reading clients, upload caps.
# No Qt Network of its own: the server's library brings it.
korvane_test(storage_download_server_test CORE LABEL cloud TIMEOUT 180
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/storage_download_server_test.cpp
  LIBS cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_app_bridge cloud_storage_bridge
       cloud_documents_bridge korvane_cloud_client QCoro6::Core)

# Without the server's library beside it: stored files work, addresses fail plainly.
korvane_test(storage_without_download_server_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/download_server_missing_test.cpp
  LIBS cloud_local_auth cloud_auth_bridge cloud_app_bridge cloud_storage_bridge korvane_cloud_client QCoro6::Core)
set_target_properties(storage_without_download_server_test PROPERTIES
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/without_download_server)

# What held against a second teacher and against nobody signed in.
korvane_test(project_held_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/project_held_test.cpp ${CMAKE_CURRENT_LIST_DIR}/project_fixture.h
  LIBS cloud_local_auth cloud_local_documents cloud_auth_bridge cloud_app_bridge cloud_storage_bridge
       cloud_documents_bridge korvane_cloud_client Qt6::Network QCoro6::Core)
