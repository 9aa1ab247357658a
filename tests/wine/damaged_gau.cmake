# Feeds every damaged copy of one module (gau_damage) to the bench under Wine:
# each must be refused with exit status 1 and a message that names the file,
# never crash, hang or be taken for a module.
#
#   cmake -DWINE=... -DDAMAGE=gau_damage.exe -DBENCH=gauge-bench.exe
#         -DGAU=<Module>.gau -DMODULE=<Module> -DWORK=<folder> -P damaged_gau.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
execute_process(COMMAND ${WINE} ${DAMAGE} ${GAU} ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE damages
                ERROR_VARIABLE problem)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "gau_damage failed (${status}): ${problem}")
endif()
string(REGEX MATCHALL "[a-z_0-9A-Z]+" damages "${damages}")

set(failures "")
foreach(damage ${damages})
    execute_process(COMMAND ${WINE} ${BENCH} list ${MODULE} --gauges ${WORK}/${damage} --quiet
                    WORKING_DIRECTORY ${WORK}/${damage} RESULT_VARIABLE status OUTPUT_VARIABLE out
                    ERROR_VARIABLE err TIMEOUT 60)
    string(REGEX REPLACE "\n$" "" said "${err}")
    if(NOT status EQUAL 1)
        list(APPEND failures "${damage}: exit status ${status}, not 1: ${said}")
    elseif(NOT err MATCHES "${MODULE}\\.gau")
        list(APPEND failures "${damage}: the message does not name ${MODULE}.gau: ${said}")
    else()
        message(STATUS "${damage}: ${said}")
    endif()
endforeach()
if(failures)
    list(JOIN failures "\n  " text)
    message(FATAL_ERROR "damaged copies of ${MODULE}.gau the bench did not refuse plainly:\n  ${text}")
endif()
