# The bench's sources, for its own build and for the fuzzers' build of it
# (tests/fuzz), as full paths in GAUGE_BENCH_SOURCES, and its folders of
# headers in GAUGE_BENCH_INCLUDE_DIRS. The API (bench.h, bench.cpp) stands
# over four rooms: the host, drawing, the panel and the scenarios.
set(GAUGE_BENCH_SOURCES
    bench.cpp
    words.cpp
    host/aircraft.cpp
    host/layer_cache.cpp
    host/listing.cpp
    host/loading.cpp
    host/mouse.cpp
    host/needle.cpp
    host/plot.cpp
    host/services.cpp
    host/update.cpp
    host/variables.cpp
    drawing/bitmap.cpp
    drawing/blit.cpp
    drawing/font_check.cpp
    drawing/masked_sprite.cpp
    drawing/png.cpp
    drawing/rotated_blit.cpp
    drawing/stb_impl.cpp
    drawing/text.cpp
    drawing/trig.cpp
    panel/panel.cpp
    panel/panel_config.cpp
    panel/panel_dump.cpp
    panel/panel_files.cpp
    panel/panel_folder.cpp
    panel/panel_writer.cpp
    scenario/exercise.cpp
    scenario/scenario.cpp)
if(WIN32)
    list(APPEND GAUGE_BENCH_SOURCES host/loader_win32.cpp)
elseif(GAUGE_WASM)
    # The page hands a panel's files over (web/api.cpp): a folder on disk,
    # read through std::filesystem, has no place there, nor the dump.
    list(REMOVE_ITEM GAUGE_BENCH_SOURCES panel/panel_dump.cpp panel/panel_folder.cpp)
    list(APPEND GAUGE_BENCH_SOURCES host/loader_wasm.cpp)
else()
    list(APPEND GAUGE_BENCH_SOURCES host/loader_posix.cpp)
endif()
list(TRANSFORM GAUGE_BENCH_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
set(GAUGE_BENCH_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR})
foreach(room host drawing panel scenario)
    list(APPEND GAUGE_BENCH_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR}/${room})
endforeach()
