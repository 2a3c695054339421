# The product version has one source, project(VERSION) in CMakeLists.txt. Code
# reads it from the generated header SkarnVersion.h (target skarn_version); the
# resources, scripts and tests the build configures get PROJECT_VERSION.
#
# The uninstall entry shows it as it stands, in four numbers.
if(NOT PROJECT_VERSION MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
  message(FATAL_ERROR "The project version '${PROJECT_VERSION}' is not four numbers")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/SkarnVersion.h.in ${CMAKE_BINARY_DIR}/generated/version/SkarnVersion.h @ONLY)
add_library(skarn_version INTERFACE)
target_include_directories(skarn_version INTERFACE ${CMAKE_BINARY_DIR}/generated/version)
