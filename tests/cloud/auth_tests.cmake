# Accounts, stored files, app initialisation and push messaging, through the
# bridges and the local project.
korvane_test(cloud_auth_tests CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/auth_local_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/storage_local_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/app_init_tests.cpp
          ${CMAKE_CURRENT_LIST_DIR}/messaging_tests.cpp
  LIBS cloud_local_auth cloud_auth_bridge cloud_app_bridge cloud_storage_bridge korvane_cloud_client
       Qt6::Network QCoro6::Core)
