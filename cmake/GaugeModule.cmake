include(${CMAKE_CURRENT_LIST_DIR}/ModuleList.cmake)

# add_gauge_module(<Module> DESCRIPTION <text>)
#
# Builds modules/<Module>/ into one gauge module: its *.cpp files are the
# module, the *.cpp files of its art/ folder the program that draws its
# bitmaps.
#   native:  gauges/<Module>.so with its bitmaps drawn into gauges/<Module>/,
#            plus <Module>_code, the module's objects for the unit tests;
#   wasm:    gauges/<Module>.wasm, a side module exporting Linkage and
#            ImportTable, loaded by the page into the bench core's memory;
#   Windows: gauges/<Module>.gau, a PE32 DLL exporting Linkage and ImportTable
#            only, carrying the bitmaps and a version resource.
# Its unit tests, tests/modules/<Module>_test.cpp, are built when present (the
# test module_checklist fails while they are missing; docs/adding-a-module.md).
function(add_gauge_module name)
    cmake_parse_arguments(PARSE_ARGV 1 ARG "" "DESCRIPTION" "")
    set(dir ${PROJECT_SOURCE_DIR}/modules/${name})
    string(MAKE_C_IDENTIFIER ${name} id)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(GLOB art_sources CONFIGURE_DEPENDS ${dir}/art/*.cpp)
    if(NOT sources)
        message(FATAL_ERROR "${name} is listed in modules/modules.txt but modules/${name}/ has no .cpp files (docs/adding-a-module.md)")
    endif()
    if(NOT art_sources)
        message(FATAL_ERROR "${name} has no artwork: write modules/${name}/art/art.cpp (docs/adding-a-module.md)")
    endif()

    if(GAUGE_WASM)
        gauge_side_module(${name} ${id} ${dir} ${sources})
        return()
    endif()

    add_library(${id}_code OBJECT ${sources})
    target_include_directories(${id}_code PUBLIC ${dir} $<TARGET_PROPERTY:gauge_frame,INTERFACE_INCLUDE_DIRECTORIES>)
    if(NOT WIN32)
        target_compile_options(${id}_code PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
    else()
        # Smallest code, one section per function and object so the link can
        # drop what nothing reaches.
        set(module_code_options -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
            -Os -ffunction-sections -fdata-sections)
        target_compile_options(${id}_code PRIVATE ${module_code_options})
        # The frame's objects go into every module the same way (set once).
        get_property(frame_done GLOBAL PROPERTY GAUGE_FRAME_OPTIONS_SET)
        if(NOT frame_done)
            target_compile_options(gauge_frame PRIVATE ${module_code_options})
            set_property(GLOBAL PROPERTY GAUGE_FRAME_OPTIONS_SET ON)
        endif()
    endif()

    add_library(${id} SHARED $<TARGET_OBJECTS:${id}_code> $<TARGET_OBJECTS:gauge_frame>)
    set_target_properties(${id} PROPERTIES
        OUTPUT_NAME ${name} PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gauges
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/gauges)

    if(WIN32)
        set(GAUGE_NAME ${name})
        set(GAUGE_DESCRIPTION "${ARG_DESCRIPTION}")
        set(GAUGE_BITMAP_RC ${GAUGE_BITMAP_DIR}/${name}/bitmaps.rc)
        if(NOT EXISTS ${GAUGE_BITMAP_RC})
            message(FATAL_ERROR "${GAUGE_BITMAP_RC} is missing: build the native preset first (scripts/build does)")
        endif()
        configure_file(${PROJECT_SOURCE_DIR}/cmake/module.rc.in ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc @ONLY)
        file(STRINGS ${GAUGE_BITMAP_DIR}/${name}/bitmaps.txt bitmap_lines)
        set(bitmap_files ${GAUGE_BITMAP_RC})
        foreach(line ${bitmap_lines})
            string(REGEX MATCH "^0x([0-9A-Fa-f]+)" _ "${line}")
            list(APPEND bitmap_files ${GAUGE_BITMAP_DIR}/${name}/${CMAKE_MATCH_1}.bmp)
        endforeach()
        set_source_files_properties(${CMAKE_CURRENT_BINARY_DIR}/${name}.rc PROPERTIES OBJECT_DEPENDS "${bitmap_files}")
        target_sources(${id} PRIVATE ${CMAKE_CURRENT_BINARY_DIR}/${name}.rc ${PROJECT_SOURCE_DIR}/cmake/module.def)
        set_target_properties(${id} PROPERTIES SUFFIX ".gau")
        # The MinGW start-up runs as usual, but its step that applies
        # pseudo-relocations is an empty routine: those serve only data
        # imported from a DLL without dllimport, which the link refuses, and
        # the routine that would apply them costs some 3 KiB per module.
        # The C run time's DLL start-up (dllcrt2.o) starts and stops the
        # module as usual; crtbegin.o and crtend.o, which only register the
        # module's unwind tables with an exception runtime, stay out: the
        # modules throw nothing and nothing unwinds through them.
        execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=dllcrt2.o
                        OUTPUT_VARIABLE dll_startup OUTPUT_STRIP_TRAILING_WHITESPACE)
        target_link_options(${id} PRIVATE -nostartfiles ${dll_startup})
        set(no_relocations ${CMAKE_BINARY_DIR}/no_pseudo_relocations.c)
        file(CONFIGURE OUTPUT ${no_relocations} CONTENT "void _pei386_runtime_relocator(void) {}\n")
        target_sources(${id} PRIVATE ${no_relocations})
        target_link_options(${id} PRIVATE -static-libgcc -static-libstdc++ -static
            -s -Wl,--gc-sections -Wl,--disable-auto-import -Wl,--disable-runtime-pseudo-reloc
            -Wl,--dynamicbase -Wl,--nxcompat -Wl,--no-insert-timestamp
            # Loaded by a windowed program: the Windows GUI subsystem, not the console.
            -Wl,--subsystem,windows
            # What the link took from libraries outside this project, which
            # THIRD-PARTY.txt must name (tests/package checks it).
            -Wl,-Map=${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
        set_property(GLOBAL APPEND PROPERTY GAUGE_LINK_MAPS ${CMAKE_CURRENT_BINARY_DIR}/${name}.map)
        target_link_libraries(${id} PRIVATE user32)
    else()
        set_target_properties(${id} PROPERTIES SUFFIX ".so" C_VISIBILITY_PRESET hidden CXX_VISIBILITY_PRESET hidden)
        target_link_options(${id} PRIVATE -Wl,--exclude-libs,ALL -Wl,-z,defs)

        add_executable(${id}_art ${art_sources})
        # The artwork may read the module's own tables (scale points, pivots).
        target_link_libraries(${id}_art PRIVATE gauge_art ${id}_code gauge_frame)
        set(out ${CMAKE_BINARY_DIR}/gauges/${name})
        add_custom_command(OUTPUT ${out}/bitmaps.txt
            COMMAND ${CMAKE_COMMAND} -E make_directory ${out}
            COMMAND ${id}_art ${out}
            DEPENDS ${id}_art
            COMMENT "Drawing the bitmaps of ${name}")
        add_custom_target(${id}_bitmaps ALL DEPENDS ${out}/bitmaps.txt)
        add_dependencies(${id} ${id}_bitmaps)
        set_property(GLOBAL APPEND PROPERTY GAUGE_BITMAP_DIRS ${out})
        set_property(GLOBAL APPEND PROPERTY GAUGE_BITMAP_TARGETS ${id}_bitmaps)
    endif()
    set_property(GLOBAL APPEND PROPERTY GAUGE_MODULES ${name})
    set_property(GLOBAL APPEND PROPERTY GAUGE_MODULE_DESCRIPTIONS "${ARG_DESCRIPTION}")
    set_property(GLOBAL APPEND PROPERTY GAUGE_MODULE_TARGETS ${id})

    set(test_source ${PROJECT_SOURCE_DIR}/tests/modules/${name}_test.cpp)
    if(NOT WIN32 AND EXISTS ${test_source})
        add_executable(${id}_test ${test_source})
        target_link_libraries(${id}_test PRIVATE ${id}_code gauge_frame recording_services GTest::gtest_main)
        gtest_discover_tests(${id}_test DISCOVERY_TIMEOUT 30)
    endif()
endfunction()

# The WebAssembly twin of a module: its sources and the frame's, compiled as
# position-independent code against the WASI headers and linked into a side
# module of its own, so that every module keeps its own Linkage, ImportTable,
# hooks and state as the .gau files do. Link-time optimisation keeps wasm-ld 14
# from importing and exporting the hidden template routines of the frame.
set(GAUGE_SIDE_MODULE_OPTIONS --target=wasm32-unknown-emscripten -nostdinc++
    "SHELL:-isystem /usr/lib/llvm-14/include/wasm32-wasi/c++/v1" "SHELL:-isystem /usr/include/wasm32-wasi"
    -fPIC -mbulk-memory -flto -fvisibility=hidden -fvisibility-inlines-hidden
    -fno-exceptions -fno-rtti -O2)
function(gauge_side_module name id dir)
    set(frame_dir ${PROJECT_SOURCE_DIR}/frame)
    add_library(${id}_code OBJECT ${ARGN} ${frame_dir}/gauge_module.cpp ${frame_dir}/elements.cpp)
    target_include_directories(${id}_code PRIVATE ${dir} ${frame_dir})
    target_compile_options(${id}_code PRIVATE ${GAUGE_SIDE_MODULE_OPTIONS})
    set(out ${CMAKE_BINARY_DIR}/gauges/${name}.wasm)
    add_custom_command(OUTPUT ${out}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/gauges
        COMMAND ${GAUGE_WASM_LD} --experimental-pic -shared -Bsymbolic --lto-O2 -o ${out} $<TARGET_OBJECTS:${id}_code>
        DEPENDS ${id}_code $<TARGET_OBJECTS:${id}_code>
        COMMAND_EXPAND_LISTS
        COMMENT "Linking the side module ${name}.wasm")
    add_custom_target(${id} ALL DEPENDS ${out})
    set_property(GLOBAL APPEND PROPERTY GAUGE_MODULES ${name})
    set_property(GLOBAL APPEND PROPERTY GAUGE_MODULE_TARGETS ${id})
endfunction()

# gauge_module_names_as_strings(<var>)
#
# The names of the modules added so far as the items of a C++ list of
# strings ("Intake.Warm","ORV_AirCrank",...), for a compile definition of a
# test or a measuring program that loads every module.
function(gauge_module_names_as_strings var)
    get_property(modules GLOBAL PROPERTY GAUGE_MODULES)
    list(TRANSFORM modules PREPEND "\"" OUTPUT_VARIABLE quoted)
    list(TRANSFORM quoted APPEND "\"")
    list(JOIN quoted "," strings)
    set(${var} "${strings}" PARENT_SCOPE)
endfunction()
