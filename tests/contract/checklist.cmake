# The checklist of docs/adding-a-module.md, held to every module of
# modules/modules.txt: what each one needs beyond its line in the list.
#
#   cmake -DSOURCE_DIR=<source tree> -P tests/contract/checklist.cmake
#
# Prints one line per missing piece, naming the file to write or the place to
# touch, and fails when there is any; a folder under modules/ that the list
# does not name is missing from the list.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
    message(FATAL_ERROR "usage: cmake -DSOURCE_DIR=<source tree> -P checklist.cmake")
endif()
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/ModuleList.cmake)
read_module_list(modules descriptions ${SOURCE_DIR}/modules/modules.txt)

# The modules the sample panel places.
file(STRINGS ${SOURCE_DIR}/package/panel.cfg panel_lines REGEX "^gauge[0-9]+=")
set(placed "")
foreach(line IN LISTS panel_lines)
    if(line MATCHES "^gauge[0-9]+=([^!]+)!")
        list(APPEND placed ${CMAKE_MATCH_1})
    endif()
endforeach()

set(missing "")
foreach(m IN LISTS modules)
    file(GLOB sources ${SOURCE_DIR}/modules/${m}/*.cpp)
    file(GLOB art ${SOURCE_DIR}/modules/${m}/art/*.cpp)
    if(NOT sources)
        list(APPEND missing "${m}: no module sources, modules/${m}/*.cpp")
    endif()
    if(NOT art)
        list(APPEND missing "${m}: no artwork, modules/${m}/art/*.cpp")
    endif()
    if(NOT EXISTS ${SOURCE_DIR}/tests/modules/${m}_test.cpp)
        list(APPEND missing "${m}: no unit tests, tests/modules/${m}_test.cpp")
    endif()
    if(NOT EXISTS ${SOURCE_DIR}/tests/fuzz/rules/${m}.cpp)
        list(APPEND missing "${m}: no fuzz rules, tests/fuzz/rules/${m}.cpp")
    endif()
    if(NOT m IN_LIST placed)
        list(APPEND missing "${m}: not on the sample panel, a line gaugeNN=${m}!<gauge>, ... in package/panel.cfg")
    endif()
endforeach()

file(GLOB folders LIST_DIRECTORIES true RELATIVE ${SOURCE_DIR}/modules ${SOURCE_DIR}/modules/*)
foreach(folder IN LISTS folders)
    if(IS_DIRECTORY ${SOURCE_DIR}/modules/${folder} AND NOT folder IN_LIST modules)
        list(APPEND missing "${folder}: modules/${folder}/ is not in modules/modules.txt")
    endif()
endforeach()

list(LENGTH modules count)
if(missing)
    list(JOIN missing "\n" lines)
    message(FATAL_ERROR "missing from the checklist (docs/adding-a-module.md):\n${lines}")
endif()
message(STATUS "${count} modules, each with its sources, artwork, unit tests, fuzz rules and a place on the sample panel")
