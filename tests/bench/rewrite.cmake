# The panel writer on the command line (gauge-bench panel FILE --rewrite OUT):
#   cmake -DBENCH=<gauge-bench> -DDATA=<dir> -DWORK=<dir> "-DFILES=<panel files>" -P rewrite.cmake
# - every file of FILES written back with no edit is the same bytes;
# - edits give the bytes of DATA/panel_edited.cfg; the panel file read is
#   replaced only with --in-place, through any name for it, keeping its
#   permissions, and no temporary file is left;
# - a window or gauge that is not there, a file the reader refuses and a
#   malformed edit are refused, and nothing is written.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)

function(expect_same_bytes a b)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${a} ${b} RESULT_VARIABLE differ)
    if(differ)
        message(FATAL_ERROR "${b} is not the bytes of ${a}")
    endif()
endfunction()

foreach(file IN LISTS FILES)
    expect(0 "out.cfg: [0-9]+ byte\\(s\\), written back as read" ${BENCH} panel ${file} --rewrite out.cfg)
    expect_same_bytes(${file} ${WORK}/out.cfg)
    file(REMOVE ${WORK}/out.cfg)
endforeach()

# The output the panel file read: refused by its own name, another spelling
# of it and a link to it; replaced with --in-place.
file(COPY_FILE ${DATA}/panel.cfg ${WORK}/panel.cfg)
file(CREATE_LINK panel.cfg ${WORK}/link.cfg SYMBOLIC)
set(edits --set Window00:gauge00=20,30,40,50 --set Window00:gauge=Intake.Warm!intake.warm,200,100
          --set Window00:position=7)
foreach(out panel.cfg ./panel.cfg ${WORK}/panel.cfg link.cfg)
    expect(2 "--rewrite ${out} is the panel file read; add --in-place to replace it"
           ${BENCH} panel panel.cfg --rewrite ${out} ${edits})
endforeach()
expect(2 "--rewrite panel.cfg is the panel file read" ${BENCH} panel . --rewrite panel.cfg)
expect_same_bytes(${DATA}/panel.cfg ${WORK}/panel.cfg)
execute_process(COMMAND chmod 640 ${WORK}/panel.cfg)
expect(0 "panel.cfg:9: \\[Window00\\] gauge00 placed.*panel.cfg:11: \\[Window00\\] gauge02 added.*panel.cfg:8: \\[Window00\\] position set.*3 edit\\(s\\)"
       ${BENCH} panel panel.cfg --rewrite panel.cfg --in-place ${edits})
expect_same_bytes(${DATA}/panel_edited.cfg ${WORK}/panel.cfg)
execute_process(COMMAND stat -c %a ${WORK}/panel.cfg OUTPUT_VARIABLE mode OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT mode STREQUAL "640")
    message(FATAL_ERROR "panel.cfg has mode ${mode} after --in-place, not 640")
endif()
expect_files(. panel.cfg link.cfg)

# An earlier output replaced; a folder refused.
file(WRITE ${WORK}/out.cfg "an earlier file")
expect(0 "out.cfg: [0-9]+ byte\\(s\\), 1 edit\\(s\\)" ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set Window00:gauge01=delete)
expect(0 "out.cfg: [0-9]+ byte\\(s\\), written back as read" ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg)
expect_same_bytes(${DATA}/panel.cfg ${WORK}/out.cfg)
file(MAKE_DIRECTORY ${WORK}/folder)
expect(1 "folder is a folder, not a file to write" ${BENCH} panel ${DATA}/panel.cfg --rewrite folder)
file(REMOVE ${WORK}/out.cfg)

# Refusals, nothing written.
expect(1 "panel.cfg: no section \\[Window07\\]" ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set Window07:visible=0)
expect(1 "panel.cfg: no gauge09 in \\[Window00\\]"
       ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set Window00:gauge00=1,2 --set Window00:gauge09=1,2)
expect(1 "panel.cfg: \\[Window Titles\\] is not a window's section"
       ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set "Window Titles:visible=0")
file(WRITE ${WORK}/too_wide.cfg "[Window00]\nsize_mm=16385\ngauge00=A!b,1,2\n")
expect(1 "too_wide.cfg:2: size_mm sides are at most 16384, a limit of the bench, not \"16385\""
       ${BENCH} panel too_wide.cfg --rewrite out.cfg --set Window00:gauge00=5,6)
expect(1 "panel.cfg: position is 0 to 8, not \"9\"" ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set Window00:position=9)
expect(2 "--set: a gauge's placement takes whole numbers, not \"left\"" ${BENCH} panel ${DATA}/panel.cfg --rewrite out.cfg --set Window00:gauge00=left)
set(alone "--rewrite, --in-place and --set SECTION:KEY=VALUE write a panel file: panel <panel.cfg> --rewrite OUT")
expect(2 "${alone}" ${BENCH} panel ${DATA}/panel.cfg --set Window00:gauge00=1,2)
expect(2 "${alone}" ${BENCH} panel ${DATA}/panel.cfg --in-place)
expect(2 "${alone}" ${BENCH} render Intake.Warm intake.warm --rewrite out.cfg)
expect_files(. panel.cfg link.cfg folder too_wide.cfg)
