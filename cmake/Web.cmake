# The WebAssembly build (Emscripten): the game as a page, its unit tests under node.
# The libraries come from the prefix that scripts/web-deps.sh builds (see scripts/web.sh).

# The project throws and catches its own faults (script errors, movie errors, engine faults).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Everything runs on the page's one thread: no helper threads, no shared memory.
set(ZEN_WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864 -sSTACK_SIZE=1048576)
add_link_options(${ZEN_WEB_LINK_OPTIONS})

# This C++ library has no floating-point std::from_chars; Debian's fast_float is a drop-in.
# Its header folder is copied on its own so that no other host header can shadow the
# Emscripten system headers.
find_path(ZEN_FAST_FLOAT_DIR fast_float/fast_float.h PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
if(NOT ZEN_FAST_FLOAT_DIR)
  message(FATAL_ERROR "the web build needs Debian's libfast-float-dev (fast_float/fast_float.h)")
endif()
file(COPY ${ZEN_FAST_FLOAT_DIR}/fast_float DESTINATION ${CMAKE_BINARY_DIR}/web-include)
include_directories(SYSTEM ${CMAKE_BINARY_DIR}/web-include)
