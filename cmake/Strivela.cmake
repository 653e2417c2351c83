# Common warning flags for every target of the project.
function(strivela_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# strivela_add_library(name SOURCES_FROM_FOLDER LIBS ...)
# A static library of every .cpp/.h/.qrc in the calling folder.
function(strivela_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS})
  if(STRIVELA_DEV_BUILD)
    target_compile_definitions(${name} PUBLIC STRIVELA_DEV_BUILD=1)
  endif()
  strivela_warnings(${name})
endfunction()

# strivela_add_test(name SOURCES ... LIBS ...)
# One GoogleTest executable, one CTest entry, run offscreen with its own data folder.
function(strivela_add_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE strivela_test_support ${ARG_LIBS})
  strivela_warnings(${name})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;STRIVELA_FIXTURES=${PROJECT_SOURCE_DIR}/tests/fixtures"
    TIMEOUT 600)
endfunction()

# strivela_add_bench(name SOURCES ... LIBS ...)
function(strivela_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE benchmark::benchmark ${ARG_LIBS})
  strivela_warnings(${name})
endfunction()
