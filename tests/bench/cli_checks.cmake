# Checks of the command-line tools' runs and the files they leave in ${WORK},
# for expect_cli.cmake and the scripts that run them several times
# (outputs.cmake, rewrite.cmake, tests/inspect/cli.cmake):
#   expect(<status> <regex> <command...>)  the exit status, and the regex found in stdout and stderr;
#   expect_no_control()                    the last expect()'s output holds no control character but
#                                          line ends (no escape sequence reaches a terminal);
#   expect_file(<path> <content>)          a file of ${WORK} holds exactly that;
#   expect_files(<dir> <names...>)         the folder holds those files and no other (hidden ones included).

function(expect status match)
    execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK} RESULT_VARIABLE got OUTPUT_VARIABLE out ERROR_VARIABLE err)
    message("${ARGN}\n${out}${err}")
    if(NOT "${got}" STREQUAL "${status}")
        message(FATAL_ERROR "exit status ${got}, expected ${status}")
    endif()
    if(NOT "${out}${err}" MATCHES "${match}")
        message(FATAL_ERROR "output does not match \"${match}\"")
    endif()
    set(last_output "${out}${err}" PARENT_SCOPE)
endfunction()

function(expect_no_control)
    foreach(code RANGE 1 31)
        string(ASCII ${code} control)
        if(NOT code EQUAL 10 AND "${last_output}" MATCHES "${control}")
            message(FATAL_ERROR "the output holds the control character ${code}")
        endif()
    endforeach()
endfunction()

function(expect_file path content)
    if(NOT EXISTS ${WORK}/${path})
        message(FATAL_ERROR "${path} is missing")
    endif()
    file(READ ${WORK}/${path} got)
    if(NOT "${got}" STREQUAL "${content}")
        message(FATAL_ERROR "${path} holds \"${got}\", not \"${content}\"")
    endif()
endfunction()

function(expect_files dir)
    file(GLOB got RELATIVE ${WORK}/${dir} ${WORK}/${dir}/* ${WORK}/${dir}/.*)
    list(SORT got)
    set(wanted ${ARGN})
    list(SORT wanted)
    if(NOT "${got}" STREQUAL "${wanted}")
        message(FATAL_ERROR "${dir} holds ${got}, not ${wanted}")
    endif()
endfunction()
