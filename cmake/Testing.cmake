# add_unit_test(NAME SOURCES... LIBS libs... [PROGRAMS targets...])
#   A GoogleTest program run by CTest, labelled "unit": it also runs in the sanitizer build.
# add_system_test(NAME COMMAND cmd... [TIMEOUT s] [PROGRAMS targets...])
#   A test of a real program as a user meets it (tmux, Xvfb, a real archiver), labelled "system".
# PROGRAMS names the programs the test starts, from any folder: they are built before a
# unit test, and CTest refuses to run either kind while one of them is missing.
function(require_programs test)
  set(files "")
  foreach(program ${ARGN})
    list(APPEND files $<TARGET_FILE:${program}>)
  endforeach()
  if(files)
    set_tests_properties(${test} PROPERTIES REQUIRED_FILES "${files}")
  endif()
endfunction()

function(add_unit_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 120
    ENVIRONMENT "VORLAN_BIN=${CMAKE_BINARY_DIR}/bin;VORLAN_SOURCE=${CMAKE_SOURCE_DIR}")
  require_programs(${name} ${ARG_PROGRAMS})
endfunction()

function(add_system_test name)
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND;PROGRAMS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS system TIMEOUT ${ARG_TIMEOUT}
    ENVIRONMENT "VORLAN_BIN=${CMAKE_BINARY_DIR}/bin;VORLAN_SOURCE=${CMAKE_SOURCE_DIR}")
  require_programs(${name} ${ARG_PROGRAMS})
endfunction()
