# Test helper: one GoogleTest executable from the given sources, registered with ctest; nothing
# without BUILD_TESTING.
function(kelvarn_add_test name)
  if(NOT BUILD_TESTING)
    return()
  endif()
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} tessik_testing GTest::gmock GTest::gtest_main)
  # Golden fixtures lie in tests/fixtures of a library, or in fixtures/ beside the test files; the
  # directory is given at run time, so that no object file depends on where the tree lies.
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/tests/fixtures)
  else()
    set(fixtures ${CMAKE_CURRENT_SOURCE_DIR}/fixtures)
  endif()
  gtest_discover_tests(${name} TEST_PREFIX "${name}." DISCOVERY_TIMEOUT 60
                       PROPERTIES TIMEOUT 300 ENVIRONMENT "TESSIK_FIXTURE_DIR=${fixtures}")
endfunction()

# One engine library: tessik-<dir>/ with include/tessik_<name>/*.hpp, src/*.cpp and tests/*.cpp.
function(tessik_engine_library dir)
  string(REPLACE "-" "_" name "${dir}")
  set(target tessik_${name})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} PUBLIC tessik_core)
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/include)
    target_link_libraries(${target} INTERFACE tessik_core)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests)
    kelvarn_add_test(${target}_tests SOURCES ${tests} LIBS ${target})
  endif()
endfunction()
