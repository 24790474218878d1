# Fails when docs/content-contract.md differs from what `zenthra --contract` writes now.
execute_process(COMMAND ${ZENTHRA} --contract OUTPUT_VARIABLE generated ERROR_VARIABLE problems RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "zenthra --contract failed (${status}):\n${problems}")
endif()
file(READ ${DOC} committed)
if(NOT generated STREQUAL committed)
  message(FATAL_ERROR "${DOC} is out of date: run `${ZENTHRA} --contract > docs/content-contract.md` and commit it")
endif()
