# One case of tests/bench/panels_edited/: the file of the panel corpus its
# <case>.edits names (its first line that is not a # comment), edited by the
# edits on the lines after it (one --set each) through
# `gauge-bench panel <file> --rewrite OUT`, must give the bytes of
# <case>/panel.cfg. Its reading is pinned by <case>.dump (panels.cmake).
#   cmake -DBENCH=<gauge-bench> [-DEMULATOR=<wine>] -DCORPUS=<tests/bench/panels> -DCASE=<case.edits>
#         -DWORK=<dir> [-DUPDATE=ON] -P panel_edits.cmake
# With -DUPDATE=ON the edited file is rewritten from this run: read the
# difference before committing it.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${CASE} lines)
set(from "")
set(edits "")
foreach(line IN LISTS lines)
    if(line MATCHES "^#" OR line STREQUAL "")
        continue()
    elseif(from STREQUAL "")
        set(from ${line})
    else()
        list(APPEND edits --set ${line})
    endif()
endforeach()
get_filename_component(name ${CASE} NAME_WE)
get_filename_component(cases ${CASE} DIRECTORY)
set(expected ${cases}/${name}/panel.cfg)
execute_process(COMMAND ${EMULATOR} ${BENCH} panel ${CORPUS}/${from} --rewrite panel.cfg ${edits}
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "--rewrite: exit status ${status}")
endif()
if(UPDATE)
    file(MAKE_DIRECTORY ${cases}/${name})
    file(COPY_FILE ${WORK}/panel.cfg ${expected})
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/panel.cfg ${expected} RESULT_VARIABLE differ)
if(NOT differ EQUAL 0)
    execute_process(COMMAND diff -u --text ${expected} ${WORK}/panel.cfg)
    message(FATAL_ERROR "the edited ${from} is not ${expected} (rerun with -DUPDATE=ON to rewrite it)")
endif()
