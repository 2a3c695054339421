# skarn_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [WINDOW]
#                [PROPERTIES name value...])
# One GoogleTest executable; its tests are listed when ctest runs (under Wine for
# the Windows build), so a build never has to start Wine.
function(skarn_add_test name)
  cmake_parse_arguments(arg "WINDOW" "" "SOURCES;LIBS;LABELS;PROPERTIES" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  set(labels ${arg_LABELS})
  if(arg_WINDOW)
    list(APPEND labels window)
  endif()
  set(properties TIMEOUT 300 ${arg_PROPERTIES})
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()
