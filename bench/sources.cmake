# The bench's sources, for its own build and for the fuzzers' build of it
# (tests/fuzz), as full paths in GAUGE_BENCH_SOURCES.
set(GAUGE_BENCH_SOURCES
    aircraft.cpp
    bench.cpp
    bitmap.cpp
    blit.cpp
    exercise.cpp
    font_check.cpp
    layer_cache.cpp
    layout.cpp
    listing.cpp
    loading.cpp
    masked_sprite.cpp
    mouse.cpp
    needle.cpp
    panel_config.cpp
    panel_window.cpp
    panel_writer.cpp
    plot.cpp
    png.cpp
    rotated_blit.cpp
    scenario.cpp
    services.cpp
    stb_impl.cpp
    text.cpp
    trig.cpp
    update.cpp
    variables.cpp
    words.cpp)
if(WIN32)
    list(APPEND GAUGE_BENCH_SOURCES loader_win32.cpp)
elseif(GAUGE_WASM)
    # The page lays panels out itself (web/api.cpp): a panel folder on disk,
    # read through std::filesystem, has no place there.
    list(REMOVE_ITEM GAUGE_BENCH_SOURCES panel_window.cpp)
    list(APPEND GAUGE_BENCH_SOURCES loader_wasm.cpp)
else()
    list(APPEND GAUGE_BENCH_SOURCES loader_posix.cpp)
endif()
list(TRANSFORM GAUGE_BENCH_SOURCES PREPEND ${CMAKE_CURRENT_LIST_DIR}/)
