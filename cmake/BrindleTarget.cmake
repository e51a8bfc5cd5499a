# Warnings for our own code; errors in CI so none creep in.
function(brindle_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wno-missing-field-initializers)
  if(DEFINED ENV{CI})
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# A library of one subsystem: sources listed by the caller, headers found from the project root.
function(brindle_library target)
  cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC_LINKS;PRIVATE_LINKS" ${ARGN})
  add_library(${target} STATIC ${ARG_SOURCES})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_PUBLIC_LINKS} PRIVATE ${ARG_PRIVATE_LINKS})
  brindle_warnings(${target})
endfunction()

# One GoogleTest executable, registered with CTest case by case and labelled with its target's
# name (`ctest -L '^test_report$'` runs one program's tests); headless Qt.
function(brindle_test target)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  add_executable(${target} ${ARG_SOURCES})
  target_link_libraries(${target} PRIVATE ${ARG_LINKS} GTest::gtest GTest::gmock)
  brindle_warnings(${target})
  include(GoogleTest)
  gtest_discover_tests(${target}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS ${target}
    DISCOVERY_TIMEOUT 60)
endfunction()

# The same cases once more on server catalogues (tests/support/work_folder.h), named "Server/...".
# The server cases share one server, one at a time: their lock waits are timed.
function(brindle_test_on_server target)
  gtest_discover_tests(${target} TEST_PREFIX "Server/" EXTRA_ARGS --brindle-storage=server
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" LABELS "${target};server"
               RESOURCE_LOCK brindle_test_server
    DISCOVERY_TIMEOUT 60)
endfunction()
