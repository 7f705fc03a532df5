# Shared build settings: one warnings target that every target links, and the test helper.

add_library(trevanic_warnings INTERFACE)
target_compile_options(trevanic_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion $<$<COMPILE_LANGUAGE:CXX>:-Wnon-virtual-dtor>
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)

if(TREVANIC_TESTS)
  find_package(GTest REQUIRED)
endif()

# What LeakSanitizer passes over in the sanitized (fuzz) build: leaks of the libraries we call.
set(TREVANIC_LEAK_SUPPRESSIONS ${PROJECT_SOURCE_DIR}/tests/support/LeakSuppressions.cpp)

# add_trevanic_test(NAME SOURCES ... LIBS ... [QT_MAIN] [DISPLAY xvfb|offscreen|none] [OFFSCREEN] [SESSION_BUS]
#                   [TIMEOUT s] [LABEL l]): the one way a test binary is declared.
# QT_MAIN: main runs a Qt application around the tests (tests/support/QtTestMain.cpp) instead of gtest's own.
# OFFSCREEN: the test's windows are drawn off screen, also when DISPLAY xvfb gives it an X server for the desktop.
# SESSION_BUS: the test runs on a private session bus of its own (dbus-run-session), never the user's.
function(add_trevanic_test name)
  cmake_parse_arguments(T "QT_MAIN;OFFSCREEN;SESSION_BUS" "DISPLAY;TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
  if(T_QT_MAIN)
    add_executable(${name} ${T_SOURCES} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} Qt6::Test GTest::gtest trevanic_warnings)
  else()
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main trevanic_warnings)
  endif()
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  if(TREVANIC_FUZZ)
    target_sources(${name} PRIVATE ${TREVANIC_LEAK_SUPPRESSIONS})
  endif()
  if(NOT T_DISPLAY)
    set(T_DISPLAY none)
  endif()
  set(command $<TARGET_FILE:${name}>)
  if(T_DISPLAY STREQUAL "xvfb")
    set(command ${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh ${command})
  endif()
  if(T_SESSION_BUS)
    set(command dbus-run-session -- ${command})
  endif()
  add_test(NAME ${name} COMMAND ${command})
  set(env "")
  if(T_DISPLAY STREQUAL "offscreen" OR T_OFFSCREEN)
    list(APPEND env QT_QPA_PLATFORM=offscreen)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 120)
  endif()
  if(NOT T_LABEL)
    set(T_LABEL unit)
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS ${T_LABEL} ENVIRONMENT "${env}")
endfunction()
