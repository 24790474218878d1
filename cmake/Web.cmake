# The WebAssembly build (Emscripten): the game as a page, its unit tests under node.
# The libraries come from the prefix that scripts/web-deps.sh builds (see scripts/web.sh).

# The project throws and catches its own faults (script errors, movie errors, engine faults).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# Everything runs on the page's one thread: no helper threads, no shared memory.
set(ZEN_WEB_LINK_OPTIONS -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864)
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

# Tests left out under node, each for a reason of the platform (the native build runs them all):
# helper threads (there are none), AGG-only partial repaints of growing drawings and AGG's
# exact agreement of cached rasters with direct drawing (the web build draws with cairo), named pipes, subprocesses (lp, xdg-open, zenity), file size limits and
# racing writer processes, capturing standard error (it goes to the console, not a file), and
# checks of what a program that ended left behind.
set(ZEN_NODE_TEST_FILTER_test_runtime_render
    "-WorkerPool.*:OffscreenDrawer.SharedIsOnePerThread:Backends/CacheConsistency.*:Threads/*:CacheConsistency.Growing*:Sweeping.*:*HelperThreads*")
set(ZEN_NODE_TEST_FILTER_test_runtime_movie "-MovieFolderPaths.NamedPipesAreRefusedWithoutWaiting")
set(ZEN_NODE_TEST_FILTER_test_platform
    "-DebugLog.LinesFromSeveralThreadsNeverInterleave:DebugLog.LinesWrittenJustBeforeAnAbruptExitAreKept:SoundLibrary.BackgroundDecoding*:LoaderTest.FailuresNameTheFileAndTheReason:Subprocess.*:XdgLinkOpener.*:ZenitySaveDialogTest.*:PrintJobTest.GoesToTheDefaultPrintQueueWhenThereIsOne:PrintJobTest.NoDefaultDestinationOrAFailingQueueKeepsThePdf:PrintJobTest.KeptPdfsNeverReplaceEarlierOnes:AtomicFile.AFailedWriteLeavesNoTemporaryFile:AllMethods/AtomicFileClaim.RacingWriters*")
set(ZEN_NODE_TEST_FILTER_test_engine
    "-GameFrameTest.SocialAndStudioButtonsWithoutGameInfoOpenNothing:LevelSelectTest.MisnumberedChoicesAreReportedAndStillReachable")

# A unit test binary run under node, as one CTest test labelled "node". It reads and writes
# the real file system (NODERAWFS); tests/web/node_test.sh gives each run a temporary folder of
# its own, since every WebAssembly process has the same pid and names made from it would
# collide between binaries running side by side. Death tests are skipped: there is no fork.
# ZEN_NODE_TEST_FILTER_<name> leaves out the tests that need helper threads.
function(zen_node_test name)
  # Compiled and linked at -O1, without the page's optimisations: on a two-core runner those
  # cost minutes for the test sources and for every test binary's link.
  target_compile_options(${name} PRIVATE -O1)
  target_link_options(${name} PRIVATE -O1 -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      "SHELL:--pre-js ${PROJECT_SOURCE_DIR}/tests/web/node_env.js")
  target_compile_options(${name} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/tests/web/NoDeathTests.h")
  set(filter "")
  if(ZEN_NODE_TEST_FILTER_${name})
    set(filter "--gtest_filter=${ZEN_NODE_TEST_FILTER_${name}}")
  endif()
  add_test(NAME node_${name} COMMAND ${PROJECT_SOURCE_DIR}/tests/web/node_test.sh $<TARGET_FILE:${name}> --gtest_brief=1
                                     ${filter})
  set_tests_properties(node_${name} PROPERTIES LABELS "node" TIMEOUT 600)
endfunction()

# The prefix holds static libraries only: link each pkg-config target with its private
# dependencies too (sndfile's codecs, cairo's pixman, fontconfig and freetype, ...).
function(zen_link_static_pkgs)
  foreach(p ${ARGN})
    if(TARGET PkgConfig::${p})
      set_property(TARGET PkgConfig::${p} PROPERTY INTERFACE_LINK_LIBRARIES "")
      set_property(TARGET PkgConfig::${p} PROPERTY INTERFACE_LINK_OPTIONS "${${p}_STATIC_LDFLAGS}")
    endif()
  endforeach()
endfunction()

# The page carries its own fonts: Debian's DejaVu faces, which the content names.
set(ZEN_WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Where DejaVuSans.ttf and DejaVuSans-Bold.ttf are")
if(NOT EXISTS ${ZEN_WEB_FONT_DIR}/DejaVuSans-Bold.ttf)
  message(FATAL_ERROR "the web build packs the DejaVu fonts: install fonts-dejavu-core (${ZEN_WEB_FONT_DIR})")
endif()
