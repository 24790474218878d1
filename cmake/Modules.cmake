# zen_module(NAME [DIRS dir ...] [EXCLUDE regex ...] DEPS ...): a static library of every .cpp in
# the calling directory and in the extra DIRS (relative to the calling directory), leaving out
# the files whose path matches one of the EXCLUDE expressions (sources of another platform).
# Registration of classes happens in static initialisers, so dependants link the whole
# archive (see zen_link_whole).
function(zen_module name)
  cmake_parse_arguments(M "" "" "DIRS;DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  set(globs ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(d ${M_DIRS})
    list(APPEND globs ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
  endforeach()
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${globs})
  foreach(x ${M_EXCLUDE})
    list(FILTER srcs EXCLUDE REGEX "${x}")
  endforeach()
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${M_DEPS} PRIVATE ${M_PRIVATE_DEPS})
    zen_warnings(${name})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${M_DEPS})
  endif()
endfunction()

# Links module libraries whole, with the project modules they depend on, so that every class
# registration in them is kept. The override also covers the same libraries where they come
# in again as dependencies of others.
# Collects the project modules among the given libraries and their dependencies, each once,
# dependencies after the modules that need them (so no static library has to repeat).
function(zen_collect_modules out)
  set(result ${${out}})
  foreach(lib ${ARGN})
    if(TARGET ${lib} AND lib MATCHES "^zen_" AND NOT lib IN_LIST result)
      get_target_property(type ${lib} TYPE)
      if(type STREQUAL "INTERFACE_LIBRARY")
        get_target_property(deps ${lib} INTERFACE_LINK_LIBRARIES)
      else()
        get_target_property(deps ${lib} LINK_LIBRARIES)
      endif()
      set(sub "")
      if(deps)
        zen_collect_modules(sub ${deps})
      endif()
      # Post-order: a module's dependencies first, then the module; reversed below.
      foreach(d ${sub})
        if(NOT d IN_LIST result)
          list(APPEND result ${d})
        endif()
      endforeach()
      list(APPEND result ${lib})
    endif()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# CMake has no whole-archive feature for Emscripten's linker; wasm-ld takes the GNU options.
if(EMSCRIPTEN)
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
  set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
endif()

function(zen_link_whole target)
  set(mods "")
  zen_collect_modules(mods ${ARGN})
  list(REVERSE mods)
  foreach(lib ${mods})
    target_link_libraries(${target} PRIVATE ${lib})
    get_target_property(type ${lib} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
      set_property(TARGET ${target} PROPERTY LINK_LIBRARY_OVERRIDE_${lib} WHOLE_ARCHIVE)
    endif()
  endforeach()
endfunction()

# zen_test(name SOURCES_DIR LIBS ...): a GoogleTest binary of every .cpp in the calling directory.
function(zen_test name)
  cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  zen_link_whole(${name} ${T_LIBS})
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/src)
  target_compile_definitions(${name} PRIVATE ZEN_TEST_DATA_DIR="${PROJECT_SOURCE_DIR}/tests/data"
                             ZEN_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
  zen_warnings(${name})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endfunction()
