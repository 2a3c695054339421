# Host programs: the developer tools and test-data generators that run on the
# build machine while a build is made. The native build builds them as its own
# targets. The cross build cannot (its compiler makes Windows programs), so it
# gets every one of them from one host-side configuration of this project,
# SKARN_HOST_TOOLS_ONLY, built as the external project host_tools.
#
# skarn_host_program(NAME PATH_VAR DEPENDS_VAR) names the program made by the
# host target NAME and what a custom command running it must depend on.

# Every host target the cross build runs.
set(SKARN_HOST_PROGRAMS skarn-pack generate-xxh3-vectors)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(SKARN_HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
  set(byproducts "")
  foreach(program IN LISTS SKARN_HOST_PROGRAMS)
    list(APPEND byproducts ${SKARN_HOST_TOOLS_DIR}/bin/${program})
  endforeach()
  ExternalProject_Add(host_tools
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${SKARN_HOST_TOOLS_DIR}
    CMAKE_ARGS -DSKARN_HOST_TOOLS_ONLY=ON -DSKARN_TESTS=OFF -DCMAKE_BUILD_TYPE=Release
    BUILD_COMMAND ${CMAKE_COMMAND} --build ${SKARN_HOST_TOOLS_DIR} --target ${SKARN_HOST_PROGRAMS}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    BUILD_BYPRODUCTS ${byproducts})
endif()

function(skarn_host_program name path_var depends_var)
  if(CMAKE_CROSSCOMPILING)
    set(${path_var} ${SKARN_HOST_TOOLS_DIR}/bin/${name} PARENT_SCOPE)
    set(${depends_var} host_tools ${SKARN_HOST_TOOLS_DIR}/bin/${name} PARENT_SCOPE)
  else()
    set(${path_var} $<TARGET_FILE:${name}> PARENT_SCOPE)
    set(${depends_var} ${name} PARENT_SCOPE)
  endif()
endfunction()
