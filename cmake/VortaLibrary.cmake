# vorta_library(name DIR dir [DEPS targets...])
# vorta_library(name SOURCES files... [DEPS targets...])
# A static library made of every .cpp below DIR (recursively), or of the given
# files. Each room of the source tree is one such library, so a broken file in
# one room does not stop the others from building and testing.
function(vorta_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;SOURCES" ${ARGN})
  if(ARG_DIR)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    set(sources ${ARG_SOURCES})
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${VORTA_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    vorta_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${VORTA_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# vorta_test(name DIR dir DEPS targets... [GUI] [THREADS])
# vorta_test(name SOURCES files... DEPS targets... [GUI] [THREADS])
# One GoogleTest executable from every .cpp below DIR (or the given files), with its tests
# discovered by ctest. GUI tests carry the label "gui"; they need a display
# (scripts/test.sh runs ctest under xvfb-run) and skip without one. THREADS
# tests (label "threads") run the storage code on worker threads; the tsan
# preset runs them and the GUI tests.
function(vorta_test name)
  cmake_parse_arguments(ARG "GUI;THREADS" "DIR" "DEPS;SOURCES" ${ARGN})
  if(ARG_DIR)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  else()
    set(sources ${ARG_SOURCES})
  endif()
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} vorta_test_support GTest::gtest GTest::gmock)
  vorta_warnings(${name})
  # One variable only: a list here would be split into property names. The
  # display-related variables (GTK_A11Y, WEBKIT_A11Y_BUS_ADDRESS, a temporary
  # HOME) come from scripts/test.sh.
  set(props ENVIRONMENT "VORTA_RESOURCE_DIR=${VORTA_RESOURCE_DIR}")
  # One label at most: gtest_discover_tests passes a list value on as two
  # properties.
  if(ARG_GUI)
    # A GUI test without a display calls GTEST_SKIP(), which ctest reports as skipped.
    list(APPEND props LABELS gui)
  elseif(ARG_THREADS)
    list(APPEND props LABELS threads)
  endif()
  # The ctest name is the gtest name: no printed parameter value in place of
  # the case name or after it (tests/support/CaseNames.h names the cases).
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_TYPES NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
