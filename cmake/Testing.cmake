# add_unit_test(NAME SOURCES... LIBS libs... [PROGRAMS targets...])
#   A GoogleTest program run by CTest, labelled "unit": it also runs in the sanitizer build.
# add_system_test(NAME COMMAND cmd... [TIMEOUT s] [PROGRAMS targets...])
#   A test of a real program as a user meets it (tmux, Xvfb, a real archiver), labelled "system".
# PROGRAMS names the programs the test starts, from any folder: they are built before a
# unit test, and CTest refuses to run either kind while one of them is missing.
# unit_tests_target(), called once after every folder has been added: the target
#   unit_tests builds every unit test, the programs they start and TALVO (for the
#   monkey), and nothing else: all the sanitizer build needs.
# pin_test_environment(NAME)
#   What both give their test, for a test added with add_test: a known environment.

# Every test starts from a known environment, whatever the shell that runs CTest holds:
# the variables the programs read are removed, the locale and the terminal type are
# fixed, and HOME and XDG_CONFIG_HOME are the test's own folders in the
# build tree, emptied before every run of CTest (the setup test test_homes). A test that
# checks one of these variables sets it itself. The shell tests get fresh ones in their
# $work as well (tests/test_lib.sh).
set(VORLAN_TEST_HOMES ${CMAKE_BINARY_DIR}/test-homes)
# The variables removed are listed once, in tests/test_lib.sh (pinned_variables), which
# pins the shell tests' environment the same way whoever starts them.
file(READ ${CMAKE_SOURCE_DIR}/tests/test_lib.sh test_lib)
if(NOT test_lib MATCHES "pinned_variables=\"([A-Z_ \n]+)\"")
  message(FATAL_ERROR "tests/test_lib.sh names no pinned_variables=\"...\"")
endif()
string(REGEX REPLACE "[ \n]+" ";" VORLAN_TEST_UNSET "${CMAKE_MATCH_1}")
list(REMOVE_ITEM VORLAN_TEST_UNSET "")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/test_lib.sh)
add_test(NAME test_homes COMMAND ${CMAKE_COMMAND} -DHOMES=${VORLAN_TEST_HOMES}
  -P ${CMAKE_CURRENT_LIST_DIR}/EmptyTestHomes.cmake)
set_tests_properties(test_homes PROPERTIES FIXTURES_SETUP test_homes)

# VORLAN_TEST_TIMEOUT_FACTOR (read when CMake configures, as `make test` does) stretches
# the tests' time limits as tests/test_lib.sh stretches their waits, rounded up.
set(VORLAN_TIMEOUT_FACTOR 1)
if("$ENV{VORLAN_TEST_TIMEOUT_FACTOR}" MATCHES "^([0-9]+)(\\.([0-9]*))?$")
  set(VORLAN_TIMEOUT_FACTOR ${CMAKE_MATCH_1})
  if(CMAKE_MATCH_3 MATCHES "[1-9]" OR VORLAN_TIMEOUT_FACTOR EQUAL 0)
    math(EXPR VORLAN_TIMEOUT_FACTOR "${VORLAN_TIMEOUT_FACTOR} + 1")
  endif()
endif()

function(pin_test_environment test)
  set(home ${VORLAN_TEST_HOMES}/${test})
  file(MAKE_DIRECTORY ${home}/.config)
  set(changes VORLAN_BIN=set:${CMAKE_BINARY_DIR}/bin VORLAN_SOURCE=set:${CMAKE_SOURCE_DIR}
    HOME=set:${home} XDG_CONFIG_HOME=set:${home}/.config
    LANG=set:C.UTF-8
    TERM=set:xterm-256color)
  foreach(variable ${VORLAN_TEST_UNSET})
    list(APPEND changes ${variable}=unset:)
  endforeach()
  get_test_property(${test} TIMEOUT timeout)
  if(timeout)
    math(EXPR timeout "${timeout} * ${VORLAN_TIMEOUT_FACTOR}")
    set_tests_properties(${test} PROPERTIES TIMEOUT ${timeout})
  endif()
  set_tests_properties(${test} PROPERTIES ENVIRONMENT_MODIFICATION "${changes}"
    FIXTURES_REQUIRED test_homes)
endfunction()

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
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;PROGRAMS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${ARG_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(ARG_PROGRAMS)
    add_dependencies(${name} ${ARG_PROGRAMS})
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_property(GLOBAL APPEND PROPERTY VORLAN_UNIT_TESTS ${name})
  set_tests_properties(${name} PROPERTIES LABELS unit TIMEOUT 120)
  pin_test_environment(${name})
  require_programs(${name} ${ARG_PROGRAMS})
endfunction()

function(add_system_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(ARG "" "TIMEOUT" "COMMAND;PROGRAMS" ${ARGN})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 180)
  endif()
  add_test(NAME ${name} COMMAND ${ARG_COMMAND})
  set_tests_properties(${name} PROPERTIES LABELS system TIMEOUT ${ARG_TIMEOUT})
  pin_test_environment(${name})
  require_programs(${name} ${ARG_PROGRAMS})
endfunction()

function(unit_tests_target)
  get_property(tests GLOBAL PROPERTY VORLAN_UNIT_TESTS)
  add_custom_target(unit_tests DEPENDS ${tests} talvo)
endfunction()
