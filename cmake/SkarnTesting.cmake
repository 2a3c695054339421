# skarn_add_test(NAME SOURCES src... [LIBS lib...] [LABELS label...] [WINDOW] [REAL_INPUT]
#                [RESOURCE_LOCK name...])
# One GoogleTest executable; its tests are listed when ctest runs (under Wine for
# the Windows build), so a build never has to start Wine. Tests that share a
# RESOURCE_LOCK name (a fixed pipe name, say) never run at the same time.
# REAL_INPUT tests move the display's one pointer and keyboard focus: they run
# alone, so that no window of a parallel test lies over theirs or takes their input.
function(skarn_add_test name)
  cmake_parse_arguments(arg "WINDOW;REAL_INPUT" "" "SOURCES;LIBS;LABELS;RESOURCE_LOCK" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE ${arg_LIBS} GTest::gmock GTest::gtest_main)
  set(labels ${arg_LABELS})
  if(arg_WINDOW OR arg_REAL_INPUT)
    list(APPEND labels window)
  endif()
  set(properties TIMEOUT 300)
  if(arg_REAL_INPUT)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  if(labels)
    list(APPEND properties LABELS "${labels}")
  endif()
  if(arg_RESOURCE_LOCK)
    list(APPEND properties RESOURCE_LOCK "${arg_RESOURCE_LOCK}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ${properties})
endfunction()

# skarn_add_bare_prefix_test(TARGET [NO_CJK_FONTS]): runs a Windows test program
# once more, whole, in the prefix without font substitutes (or in the one whose
# system has no face with Chinese glyphs), label bare-prefix. The prefixes are
# made by skarn_wine_start_bare (scripts/lib/common.sh), as scripts/test.sh does.
function(skarn_add_bare_prefix_test target)
  cmake_parse_arguments(arg "NO_CJK_FONTS" "" "" ${ARGN})
  if(arg_NO_CJK_FONTS)
    set(name ${target}.NoCjkPrefix)
    set(prefix ${SKARN_WINEPREFIX_NO_CJK})
  else()
    set(name ${target}.BarePrefix)
    set(prefix ${SKARN_WINEPREFIX_BARE})
  endif()
  add_test(NAME ${name} COMMAND ${target})
  set_tests_properties(${name} PROPERTIES
    LABELS bare-prefix TIMEOUT 300 ENVIRONMENT SKARN_WINEPREFIX=${prefix})
endfunction()
