# One folder = one static library named after the folder.
#
#   app_module(NAME <lib> INCLUDE_ROOT <dir> [DEPS <targets...>] [TEST_DEPS <targets...>])
#
# Sources are the .cpp files directly in the current folder; the include root
# is what '#include "<root-relative path>"' starts at. When a tests/ folder
# exists beside the sources, its .cpp files become one GoogleTest executable
# <lib>_tests, registered with gtest_discover_tests.

set(APP_WARNINGS -Wall -Wextra -Wpedantic -Werror -Wno-unused-parameter)

function(app_module)
  cmake_parse_arguments(M "" "NAME;INCLUDE_ROOT" "DEPS;TEST_DEPS;SOURCE_DIRS" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR} ${M_SOURCE_DIRS})
  set(srcs)
  foreach(d IN LISTS dirs)
    file(GLOB s CONFIGURE_DEPENDS ${d}/*.cpp ${d}/*.c)
    list(APPEND srcs ${s})
  endforeach()
  if(srcs)
    add_library(${M_NAME} STATIC ${srcs})
    target_include_directories(${M_NAME} PUBLIC ${M_INCLUDE_ROOT})
    target_link_libraries(${M_NAME} PUBLIC ${M_DEPS})
    target_compile_options(${M_NAME} PRIVATE ${APP_WARNINGS})
  else()
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${M_INCLUDE_ROOT})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS})
  endif()

  if(APP_BUILD_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB tsrcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
    if(tsrcs)
      add_executable(${M_NAME}_tests ${tsrcs})
      target_link_libraries(${M_NAME}_tests PRIVATE ${M_NAME} test_support ${M_TEST_DEPS}
                            GTest::gtest GTest::gmock)
      target_compile_options(${M_NAME}_tests PRIVATE ${APP_WARNINGS})
      target_compile_definitions(${M_NAME}_tests PRIVATE
        APP_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
        APP_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/tests/data"
        APP_BINARY_DIR="${PROJECT_BINARY_DIR}")
      gtest_discover_tests(${M_NAME}_tests DISCOVERY_TIMEOUT 60
                           PROPERTIES LABELS ${M_NAME})
    endif()
  endif()
endfunction()
