# read_module_list(<names> <descriptions> [<list file>])
#
# The modules of modules/modules.txt (or of another list file), in its order:
# their folder names into <names>, their file descriptions into
# <descriptions>. Every build that needs the modules (the main build, the
# fuzzers, the checklist) reads them from there, and a build configures again
# when the list changes.
set(GAUGE_MODULE_LIST ${CMAKE_CURRENT_LIST_DIR}/../modules/modules.txt)
cmake_path(NORMAL_PATH GAUGE_MODULE_LIST)

function(read_module_list names_var descriptions_var)
    set(list_file ${GAUGE_MODULE_LIST})
    if(ARGC GREATER 2)
        set(list_file ${ARGV2})
    endif()
    if(NOT CMAKE_SCRIPT_MODE_FILE)
        set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    endif()
    file(STRINGS ${list_file} lines)
    set(names "")
    set(descriptions "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT line MATCHES "^([^ \t]+)[ \t]+([^ \t].*)$")
            message(FATAL_ERROR "modules/modules.txt: \"${line}\" is not <Module> <description>")
        endif()
        list(APPEND names ${CMAKE_MATCH_1})
        list(APPEND descriptions "${CMAKE_MATCH_2}")
    endforeach()
    set(${names_var} ${names} PARENT_SCOPE)
    set(${descriptions_var} "${descriptions}" PARENT_SCOPE)
endfunction()
