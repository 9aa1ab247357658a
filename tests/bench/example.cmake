# Runs one file of bench/examples/ through the bench, so that the examples the
# README points to keep working: a panel configuration drawn with `panel`, a
# scenario run by the command line its header gives ("Run with" and below it
# "#   gauge-bench run examples/<name>.txt ..."), from bench/ as written.
#   cmake -DBENCH=<gauge-bench> -DGAUGES=<dir> -DEXAMPLE=<file> -DWORK=<dir> -P example.cmake
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
get_filename_component(bench_dir ${EXAMPLE} DIRECTORY)
get_filename_component(bench_dir ${bench_dir} DIRECTORY)
get_filename_component(name ${EXAMPLE} NAME)

if(name MATCHES "\\.cfg$")
    set(args panel ${EXAMPLE} -o ${WORK}/panel.png)
    set(made ${WORK}/panel.png)
else()
    file(STRINGS ${EXAMPLE} run_lines REGEX "^#[ \t]+gauge-bench run ")
    list(LENGTH run_lines count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "${name}: its header gives ${count} command lines \"#   gauge-bench run examples/${name} ...\", not one")
    endif()
    string(REGEX REPLACE "^#[ \t]+gauge-bench[ \t]+" "" run_line "${run_lines}")
    separate_arguments(args UNIX_COMMAND "${run_line}")
    list(GET args 1 scenario)
    if(NOT scenario STREQUAL "examples/${name}")
        message(FATAL_ERROR "${name}: its command line runs ${scenario}")
    endif()
    list(APPEND args --out ${WORK})
    set(made ${WORK}/frame-0001.png ${WORK}/animation.png)
endif()

execute_process(COMMAND ${BENCH} ${args} --gauges ${GAUGES} --quiet
                WORKING_DIRECTORY ${bench_dir} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
list(JOIN args " " shown)
message("gauge-bench ${shown}\n${out}${err}")
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${name}: exit status ${status}")
endif()
foreach(file IN LISTS made)
    if(NOT EXISTS ${file})
        message(FATAL_ERROR "${name}: ${file} was not written")
    endif()
endforeach()
