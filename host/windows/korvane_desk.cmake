# korvane_windows_host(<target> REGISTRANT <library>)
# The Windows host program korvane_desk.exe, linked with a plug-in registrant
# library that brings the engine and the nine plug-ins. Shared by the build on
# Windows and the MinGW-w64 cross build.

set(KORVANE_RC_COMPANY_NAME "" CACHE STRING "CompanyName of korvane_desk.exe's version block")
set(KORVANE_RC_LEGAL_COPYRIGHT "" CACHE STRING "LegalCopyright of korvane_desk.exe's version block")

set(KORVANE_WINDOWS_HOST_DIR ${CMAKE_CURRENT_LIST_DIR})

function(korvane_windows_host target)
  cmake_parse_arguments(H "" "REGISTRANT" "" ${ARGN})
  set(dir ${KORVANE_WINDOWS_HOST_DIR})

  # A double quote inside a resource string is written twice.
  string(REPLACE "\"" "\"\"" KORVANE_RC_COMPANY_NAME "${KORVANE_RC_COMPANY_NAME}")
  string(REPLACE "\"" "\"\"" KORVANE_RC_LEGAL_COPYRIGHT "${KORVANE_RC_LEGAL_COPYRIGHT}")
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/${target}_resources)
  configure_file(${dir}/resources/version_info.h.in ${generated}/version_info.h @ONLY)

  add_executable(${target} WIN32
    ${dir}/main.cpp
    ${dir}/utils.cpp ${dir}/utils.h
    ${dir}/win32_window.cpp ${dir}/win32_window.h
    ${dir}/engine_view_controller.cpp ${dir}/engine_view_controller.h
    ${dir}/veyra_window.cpp ${dir}/veyra_window.h
    ${dir}/resources/korvane_desk.rc)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME korvane_desk)
  target_include_directories(${target} PRIVATE ${dir} ${dir}/resources ${generated})
  target_compile_definitions(${target} PRIVATE UNICODE _UNICODE NOMINMAX)
  target_link_libraries(${target} PRIVATE ${H_REGISTRANT} dwmapi)
  if(TARGET korvane_common)
    target_link_libraries(${target} PRIVATE korvane_common)
  elseif(KORVANE_WARNINGS)
    target_compile_options(${target} PRIVATE ${KORVANE_WARNINGS})
  endif()
  if(MINGW)
    # wWinMain as the entry; no runtime DLLs beside the program.
    target_link_options(${target} PRIVATE -municode -static)
  endif()
  # The resources depend on the manifest and icon, which windres does not track.
  set_property(SOURCE ${dir}/resources/korvane_desk.rc APPEND PROPERTY OBJECT_DEPENDS
    ${dir}/resources/korvane_desk.exe.manifest ${dir}/resources/app_icon.ico ${generated}/version_info.h)
endfunction()
