# One file of the panel corpus (tests/bench/panels/<name>/): what the bench
# reads of it (--dump) must be the pinned <name>.dump, and drawing it must
# succeed, a file with no window saying so in one line.
#   cmake -DBENCH=<gauge-bench> [-DEMULATOR=<wine>] -DGAUGES=<dir> -DPANEL=<folder>
#         -DEXPECTED=<name.dump> -DWORK=<dir> [-DRENDER=ON] [-DUPDATE=ON] -P panels.cmake
# With -DUPDATE=ON the pinned text is rewritten from this run: read the
# difference before committing it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${EMULATOR} ${BENCH} panel ${PANEL} --dump --gauges ${GAUGES}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_FILE ${WORK}/dump.txt ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "--dump: exit status ${status}\n${err}")
endif()
if(UPDATE)
    file(COPY_FILE ${WORK}/dump.txt ${EXPECTED})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files --ignore-eol ${WORK}/dump.txt ${EXPECTED} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    execute_process(COMMAND diff -u ${EXPECTED} ${WORK}/dump.txt)
    message(FATAL_ERROR "--dump of ${PANEL} is not ${EXPECTED} (rerun with -DUPDATE=ON to rewrite it)")
endif()
if(NOT RENDER)
    return()
endif()

execute_process(COMMAND ${EMULATOR} ${BENCH} panel ${PANEL} --gauges ${GAUGES} --out windows --quiet
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "drawing ${PANEL}: exit status ${status}")
endif()
file(READ ${EXPECTED} dump)
if(dump MATCHES "\nwindows 0,")
    if(NOT out STREQUAL "no window to draw\n")
        message(FATAL_ERROR "a file with no window must say \"no window to draw\" and nothing else")
    endif()
    return()
endif()
# Every picture the command names is there and is a PNG.
string(REGEX MATCHALL "[^\n]*\\.png:" pictures "${out}")
foreach(picture IN LISTS pictures)
    string(REGEX REPLACE ":$" "" picture "${picture}")
    file(READ ${WORK}/${picture} head LIMIT 8 HEX)
    if(NOT head STREQUAL "89504e470d0a1a0a")
        message(FATAL_ERROR "${picture} is not a PNG file")
    endif()
endforeach()
