# Common warning flags for every target of the project.
function(strivela_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
endfunction()

# strivela_floor_view(folder out_var)
# A folder in the build tree that shows only `folder` and the floors below it (STRIVELA_SUBSYSTEMS,
# bottom up), each as a link to its source folder. As a floor's include root it makes an include
# of a floor above fail to compile.
function(strivela_floor_view folder out_var)
  list(FIND STRIVELA_SUBSYSTEMS ${folder} floor)
  if(floor LESS 0)
    message(FATAL_ERROR "${folder} is not a floor; add it to STRIVELA_SUBSYSTEMS")
  endif()
  set(view ${PROJECT_BINARY_DIR}/floors/${folder})
  file(MAKE_DIRECTORY ${view})
  # A floor that left the list or moved up must not stay visible from an old configure.
  file(GLOB old_links LIST_DIRECTORIES true ${view}/*)
  foreach(link IN LISTS old_links)
    if(IS_SYMLINK ${link})
      file(REMOVE ${link})
    endif()
  endforeach()
  foreach(i RANGE ${floor})
    list(GET STRIVELA_SUBSYSTEMS ${i} below)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${below} ${view}/${below} SYMBOLIC)
  endforeach()
  set(${out_var} ${view} PARENT_SCOPE)
endfunction()

# strivela_sees_all(target)
# Tests, benchmarks and fuzz targets stand above every floor and include from the whole tree.
function(strivela_sees_all target)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()

# strivela_add_library(name SOURCES_FROM_FOLDER LIBS ...)
# A static library of every .cpp/.h/.qrc in the calling folder. It and the libraries that link it
# see its own floor and those below, never one above.
function(strivela_add_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  add_library(${name} STATIC ${srcs})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  strivela_floor_view(${folder} view)
  target_include_directories(${name} PUBLIC ${view})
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
  strivela_sees_all(${name})
  strivela_warnings(${name})
endfunction()
