# One gauge of the gallery drawn under Wine by the Windows bench from the
# .gau files must give the very pictures the native build put in the
# gallery: the same looks, byte for byte.
#   cmake -DWINE=<wine> -DWINDOWS_BENCH=<gauge-bench.exe> -DWINDOWS_GAUGES=<dir> -DFONT=<ttf>
#         -DPICTURES=<native panel-pictures> -DGALLERY=<native package/gallery> -DSCENARIO=<file>
#         -DSTEM=<name> -DMODULE=<module> -DGAUGE=<gauge> -DBACKGROUND=<r,g,b> -DWORK=<dir>
#         -P gallery_identity.cmake
set(native ${GALLERY}/${STEM})
if(NOT EXISTS ${PICTURES} OR NOT IS_DIRECTORY ${native})
    message(FATAL_ERROR "${PICTURES} or ${native} is missing: build the native target package_pictures first (scripts/build does)")
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/frames)
execute_process(COMMAND ${WINE} ${WINDOWS_BENCH} run ${SCENARIO} ${MODULE} ${GAUGE} --gauges ${WINDOWS_GAUGES}
                        --font ${FONT} --background ${BACKGROUND} --out ${WORK}/frames --quiet
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("wine: ${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the Windows bench exited with ${status}")
endif()
execute_process(COMMAND ${PICTURES} keys ${SCENARIO} ${WORK}/frames ${WORK}/looks
                RESULT_VARIABLE status ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "panel-pictures keys: ${err}")
endif()

file(GLOB wine_looks RELATIVE ${WORK}/looks ${WORK}/looks/*.png)
file(GLOB native_looks RELATIVE ${native} ${native}/*.png)
list(SORT wine_looks)
list(SORT native_looks)
if(NOT wine_looks OR NOT wine_looks STREQUAL native_looks)
    message(FATAL_ERROR "different looks:\nwine: ${wine_looks}\nnative gallery: ${native_looks}")
endif()
set(differing)
foreach(look IN LISTS wine_looks)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/looks/${look} ${native}/${look} RESULT_VARIABLE same)
    if(NOT same EQUAL 0)
        list(APPEND differing ${look})
    endif()
endforeach()
if(differing)
    message(FATAL_ERROR "drawn differently under Wine than in the native gallery: ${differing}")
endif()
list(LENGTH wine_looks count)
message("identical: ${count} look(s) of ${MODULE}!${GAUGE}")
