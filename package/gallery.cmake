# read_gallery(<prefix>): the entries of package/gallery.txt, one per gauge.
# Sets <prefix>_STEMS (the scenario file names without .txt, in file order)
# and, for each stem S, <prefix>_<S>_MODULE, _GAUGE and _TITLE.
function(read_gallery prefix)
    set(list_file ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/gallery.txt)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${list_file})
    file(STRINGS ${list_file} lines)
    set(stems)
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*(#|$)")
            continue()
        endif()
        if(NOT line MATCHES "^([A-Za-z0-9_.-]+)\\.txt[ \t]+([^ \t]+)[ \t]+([^ \t]+)[ \t]+(.+)$")
            message(FATAL_ERROR "${list_file}: \"${line}\" is not <scenario>.txt <module> <gauge> <title>")
        endif()
        set(stem ${CMAKE_MATCH_1})
        list(APPEND stems ${stem})
        set(${prefix}_${stem}_MODULE ${CMAKE_MATCH_2} PARENT_SCOPE)
        set(${prefix}_${stem}_GAUGE ${CMAKE_MATCH_3} PARENT_SCOPE)
        string(STRIP "${CMAKE_MATCH_4}" title)
        set(${prefix}_${stem}_TITLE "${title}" PARENT_SCOPE)
    endforeach()
    set(${prefix}_STEMS ${stems} PARENT_SCOPE)
endfunction()

# The colour under the gauges' see-through pixels in every gallery picture:
# the sample panel's background.
set(GALLERY_BACKGROUND 52,58,56)
