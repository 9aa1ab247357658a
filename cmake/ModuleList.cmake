# read_module_list(<names> <descriptions>)
#
# The modules of modules/modules.txt, in its order: their folder names into
# <names>, their file descriptions into <descriptions>. Every build that needs
# the modules (the main build, the fuzzers) reads them from there, and
# configures again when the list changes.
set(GAUGE_MODULE_LIST ${CMAKE_CURRENT_LIST_DIR}/../modules/modules.txt)
cmake_path(NORMAL_PATH GAUGE_MODULE_LIST)

function(read_module_list names_var descriptions_var)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${GAUGE_MODULE_LIST})
    file(STRINGS ${GAUGE_MODULE_LIST} lines)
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
