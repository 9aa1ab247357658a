# The checklist (checklist.cmake) on small source trees: one module, Lone.Dial,
# complete or with one piece left out; the checklist must pass on the
# complete tree and, on each other, fail naming the piece that is missing.
#
#   cmake -DWORK_DIR=<scratch folder> -P tests/contract/checklist_test.cmake
cmake_minimum_required(VERSION 3.25)
set(checklist ${CMAKE_CURRENT_LIST_DIR}/checklist.cmake)

# Each row: what the tree leaves out (or adds); the line the checklist prints; why.
set(rows
    "nothing|-- 1 modules, each with|a complete module passes"
    "sources|Lone.Dial: no module sources, modules/Lone.Dial/\\*.cpp|the module's own code is missing"
    "art|Lone.Dial: no artwork, modules/Lone.Dial/art/\\*.cpp|art/ decides the artwork, whatever the files are called"
    "test|Lone.Dial: no unit tests, tests/modules/Lone.Dial_test.cpp|the unit tests are missing"
    "rules|Lone.Dial: no fuzz rules, tests/fuzz/rules/Lone.Dial.cpp|the fuzz rules are missing"
    "panel|Lone.Dial: not on the sample panel|another module's line does not count"
    "stray|Stray: modules/Stray/ is not in modules/modules.txt|a folder the list does not name is not built")

set(failures 0)
foreach(row IN LISTS rows)
    string(REPLACE "|" ";" row "${row}")
    list(GET row 0 leave_out)
    list(GET row 1 expected)
    list(GET row 2 why)
    set(tree ${WORK_DIR}/${leave_out})
    file(REMOVE_RECURSE ${tree})
    file(WRITE ${tree}/modules/modules.txt "# a list\n\nLone.Dial   A file description\n")
    if(NOT leave_out STREQUAL "sources")
        file(WRITE ${tree}/modules/Lone.Dial/lone_dial.cpp "")
    endif()
    # An artwork-looking name outside art/ is module code, not artwork.
    file(WRITE ${tree}/modules/Lone.Dial/artificial_horizon.h "")
    if(NOT leave_out STREQUAL "art")
        file(WRITE ${tree}/modules/Lone.Dial/art/art.cpp "")
    endif()
    if(NOT leave_out STREQUAL "test")
        file(WRITE ${tree}/tests/modules/Lone.Dial_test.cpp "")
    endif()
    if(NOT leave_out STREQUAL "rules")
        file(WRITE ${tree}/tests/fuzz/rules/Lone.Dial.cpp "")
    endif()
    if(leave_out STREQUAL "panel")
        file(WRITE ${tree}/package/panel.cfg "[Window00]\ngauge00=Other!Lone.Dial, 0, 0, 10, 10\n")
    else()
        file(WRITE ${tree}/package/panel.cfg "[Window00]\ngauge00=Lone.Dial!lone dial, 0, 0, 10, 10\n")
    endif()
    if(leave_out STREQUAL "stray")
        file(WRITE ${tree}/modules/Stray/stray.cpp "")
    endif()

    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${checklist}
                    RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
    set(passes FALSE)
    if(result EQUAL 0)
        set(passes TRUE)
    endif()
    set(should_pass FALSE)
    if(leave_out STREQUAL "nothing")
        set(should_pass TRUE)
    endif()
    if(NOT passes STREQUAL should_pass OR NOT out MATCHES "${expected}")
        message(SEND_ERROR "row \"${leave_out}\" (${why}): expected passing: ${should_pass}, a line \"${expected}\"; exit ${result}, printed:\n${out}")
        math(EXPR failures "${failures} + 1")
    endif()
endforeach()
if(failures)
    message(FATAL_ERROR "${failures} row(s) failed")
endif()
