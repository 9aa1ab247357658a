# gau-inspect as a program, on crafted modules (inspect_seeds):
#   cmake -DINSPECT=<gau-inspect> -DSEEDS=<inspect_seeds> -DWORK=<dir> -P cli.cmake
# - a picture cut short by the file size limit (ulimit -f) is a failed write:
#   exit status 1, the earlier picture as it was, no temporary file left;
# - names from the command line are shown escaped;
# - a picture that would land on one of the files inspected (through any
#   path or link) is refused, the file left as it was.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/pictures)
execute_process(COMMAND ${SEEDS} ${WORK} RESULT_VARIABLE seeded)
if(NOT seeded EQUAL 0)
    message(FATAL_ERROR "inspect_seeds failed: ${seeded}")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/../bench/cli_checks.cmake)

file(WRITE ${WORK}/pictures/small-610-bitmaps.png "the earlier picture")
expect(1 "could not write pictures/small-610-bitmaps.png"
       sh -c "ulimit -f 1 && exec '${INSPECT}' --pictures pictures small-610.gau")
expect_file(pictures/small-610-bitmaps.png "the earlier picture")
expect_files(pictures small-610-bitmaps.png)

# Names with an escape sequence: a file that is not there, a directory.
string(ASCII 27 esc)
file(MAKE_DIRECTORY "${WORK}/folder${esc}[2J")
expect(1 "cannot open none\\\\x1B\\[31m.gau: No such file"
       ${INSPECT} "none${esc}[31m.gau")
expect_no_control()
expect(1 "cannot read folder\\\\x1B\\[2J: a directory"
       ${INSPECT} "folder${esc}[2J")
expect_no_control()
expect(1 "could not write pictures\\\\x1B\\[2J/small-610-bitmaps.png"
       sh -c "ulimit -f 1 && exec '${INSPECT}' --pictures 'pictures${esc}[2J' small-610.gau")
expect_no_control()

# A picture onto an input: the second file is the first one's picture name,
# itself or through a link.
file(COPY_FILE ${WORK}/small-700.gau ${WORK}/small-610-bitmaps.png)
file(SHA256 ${WORK}/small-610-bitmaps.png input_sum)
expect(1 "could not write ./small-610-bitmaps.png: it is small-610-bitmaps.png, which gau-inspect reads"
       ${INSPECT} --pictures . small-610.gau small-610-bitmaps.png)
file(CREATE_LINK ../small-700.gau ${WORK}/pictures/small-610-test.gauge-areas.png SYMBOLIC)
expect(1 "could not write pictures/small-610-test.gauge-areas.png: it is small-700.gau, which gau-inspect reads"
       ${INSPECT} --pictures pictures small-610.gau small-700.gau)
file(SHA256 ${WORK}/small-610-bitmaps.png input_now)
if(NOT input_now STREQUAL input_sum)
    message(FATAL_ERROR "the inspected file was overwritten")
endif()
