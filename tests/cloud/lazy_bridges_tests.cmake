if(WIN32)
  return()
endif()
# The program's cloud bridges, which load their library with the first
# message; the program links neither the library nor what it brings.
korvane_test(cloud_lazy_bridges_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lazy_bridges_test.cpp
  LIBS cloud_bridges_lazy korvane_deployment QCoro6::Core)

# The same bridges looking for a library that is not there.
korvane_test(cloud_lazy_bridges_missing_test CORE LABEL cloud
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/lazy_bridges_missing_test.cpp
          ${PROJECT_SOURCE_DIR}/platform/cloud_bridge/lazy/lazy_bridges.cpp
  LIBS veyra_core korvane_lazy_plugin korvane_deployment korvane_cloud_client QCoro6::Core)
target_include_directories(cloud_lazy_bridges_missing_test PRIVATE ${PROJECT_SOURCE_DIR}/platform)
target_compile_definitions(cloud_lazy_bridges_missing_test PRIVATE KORVANE_CLOUD_BRIDGE_HANDLERS="no_such_library.so")
