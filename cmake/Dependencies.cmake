# Third-party code comes from Debian packages only.
#   zstd:       native from libzstd-dev; for Windows cross-built from Debian's libzstd source package
#   GoogleTest: the sources installed by Debian's googletest package, built for each target
#   libgcrypt:  libgcrypt20-dev natively, libgcrypt-mingw-w64-dev for Windows (found by the users that need it)

if(CMAKE_CROSSCOMPILING)
  set(SKARN_DEPS_DIR ${CMAKE_BINARY_DIR}/_deps)
  set(zstd_lib ${SKARN_DEPS_DIR}/zstd/src/lib/libzstd.a)
  if(NOT EXISTS ${zstd_lib})
    message(STATUS "Fetching Debian's libzstd source package")
    execute_process(
      COMMAND ${CMAKE_CURRENT_LIST_DIR}/fetch-debian-source.sh libzstd ${SKARN_DEPS_DIR}/zstd
      RESULT_VARIABLE fetch_result)
    if(NOT fetch_result EQUAL 0)
      message(FATAL_ERROR "Could not fetch Debian's libzstd source package")
    endif()
    include(ProcessorCount)
    ProcessorCount(jobs)
    message(STATUS "Cross-building libzstd")
    # The product only decodes; the tests also make frames, so the encoder is built
    # too. Static linking takes only the objects a program uses.
    execute_process(
      COMMAND make -s -C lib -j${jobs} libzstd.a
              CC=${CMAKE_C_COMPILER} AR=${CMAKE_AR}
              ZSTD_LIB_DICTBUILDER=0 ZSTD_LIB_DEPRECATED=0 ZSTD_LEGACY_SUPPORT=0
              ZSTD_NO_ASM=1
      WORKING_DIRECTORY ${SKARN_DEPS_DIR}/zstd/src
      RESULT_VARIABLE make_result)
    if(NOT make_result EQUAL 0)
      message(FATAL_ERROR "Could not cross-build libzstd")
    endif()
  endif()
  add_library(zstd::libzstd STATIC IMPORTED GLOBAL)
  set_target_properties(zstd::libzstd PROPERTIES
    IMPORTED_LOCATION ${zstd_lib}
    INTERFACE_INCLUDE_DIRECTORIES ${SKARN_DEPS_DIR}/zstd/src/lib)
else()
  find_path(ZSTD_INCLUDE_DIR zstd.h REQUIRED)
  find_library(ZSTD_LIBRARY zstd REQUIRED)
  add_library(zstd::libzstd UNKNOWN IMPORTED GLOBAL)
  set_target_properties(zstd::libzstd PROPERTIES
    IMPORTED_LOCATION ${ZSTD_LIBRARY}
    INTERFACE_INCLUDE_DIRECTORIES ${ZSTD_INCLUDE_DIR})
endif()

if(SKARN_TESTS AND NOT SKARN_HOST_TOOLS_ONLY)
  set(SKARN_GOOGLETEST_DIR /usr/src/googletest CACHE PATH "GoogleTest sources from Debian's googletest package")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SKARN_GOOGLETEST_DIR} ${CMAKE_BINARY_DIR}/_deps/googletest EXCLUDE_FROM_ALL SYSTEM)
endif()

if(CMAKE_CROSSCOMPILING)
  include(WineEmulator)
endif()
