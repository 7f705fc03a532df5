# Shared build settings: one warnings target that every target links, and the test helper.

add_library(trevanic_warnings INTERFACE)
target_compile_options(trevanic_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor
  $<$<CXX_COMPILER_ID:GNU>:-Wduplicated-cond -Wlogical-op>)

find_package(GTest REQUIRED)

# add_trevanic_test(NAME SOURCES ... LIBS ... [DISPLAY xvfb|offscreen|none] [TIMEOUT s] [LABEL l])
function(add_trevanic_test name)
  cmake_parse_arguments(T "" "DISPLAY;TIMEOUT;LABEL" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main trevanic_warnings)
  if(NOT T_DISPLAY)
    set(T_DISPLAY none)
  endif()
  if(T_DISPLAY STREQUAL "xvfb")
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/with-xvfb.sh $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set(env "")
  if(T_DISPLAY STREQUAL "offscreen")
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
