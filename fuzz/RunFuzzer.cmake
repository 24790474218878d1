# Runs a libFuzzer harness for CTest (cmake -P): MODE=replay runs every kept input once;
# MODE=smoke fuzzes for SECONDS from the seeds in a scratch corpus (WORK), so the source
# tree is never written. Crashers land in WORK as crash-*; add them under fuzz/regressions/.
set(files "")
foreach(in ${INPUTS})
  if(IS_DIRECTORY ${in})
    file(GLOB_RECURSE found LIST_DIRECTORIES false ${in}/*)
    list(APPEND files ${found})
  elseif(EXISTS ${in})
    list(APPEND files ${in})
  endif()
endforeach()
list(FILTER files EXCLUDE REGEX "/README[^/]*$")
if(NOT files)
  message(FATAL_ERROR "no inputs in ${INPUTS}")
endif()

set(ENV{LSAN_OPTIONS} "suppressions=${CMAKE_CURRENT_LIST_DIR}/lsan.supp:print_suppressions=0")
if(MODE STREQUAL "replay")
  execute_process(COMMAND ${FUZZER} -runs=1 ${files} RESULT_VARIABLE rc)
else()
  file(REMOVE_RECURSE ${WORK})
  file(MAKE_DIRECTORY ${WORK}/corpus)
  foreach(f ${files})
    file(SHA1 ${f} sum)
    file(COPY_FILE ${f} ${WORK}/corpus/${sum})
  endforeach()
  # A fixed seed: a CI run explores the same inputs each time, so a red run can be replayed.
  execute_process(COMMAND ${FUZZER} -seed=1 -max_total_time=${SECONDS} -timeout=20 -rss_limit_mb=2048 -max_len=65536
                          -print_final_stats=1 -artifact_prefix=${WORK}/ ${WORK}/corpus
                  WORKING_DIRECTORY ${WORK} RESULT_VARIABLE rc)
endif()
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${FUZZER} failed (${rc})")
endif()
