# What the bench leaves behind when writing fails or a run stops halfway:
#   cmake -DBENCH=<gauge-bench> -DGAUGES=<dir> -DDATA=<dir> -DWORK=<dir> -P outputs.cmake
# - a PNG whose writing fails midway (the file size limit) leaves the earlier
#   file as it was, and no temporary file;
# - a run into a folder removes an earlier run's frames, animation and log
#   first (and nothing else), and a run that fails says which frames it left;
# - an empty output name is refused as a bad command line;
# - names from the command line and from a panel file are shown escaped;
# - an output that is one of the run's inputs (the panel file, the module,
#   the scenario), through any path or link, is refused and left as it was;
# - a panel whose pictures would pass the bench's limit writes nothing;
# - modules loaded from a panel's folder are named, backgrounds outside it
#   not read.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(cli ${BENCH} --gauges ${GAUGES} --quiet)

include(${CMAKE_CURRENT_LIST_DIR}/cli_checks.cmake)

# A write cut off by the file size limit (4 KiB; the picture is larger):
# the bench takes the limit's signal as a failed write.
file(WRITE ${WORK}/good.png "the earlier picture")
list(JOIN cli " " line)
expect(1 "cannot write good.png"
       sh -c "ulimit -f 8 && exec ${line} render Intake.Warm intake.warm --scale 4 -o good.png")
expect_file(good.png "the earlier picture")
expect_files(. good.png)

# An earlier run's files, and one of the user's, in the folder.
file(MAKE_DIRECTORY ${WORK}/frames)
foreach(name frame-0001.png frame-0009.png frame-12345.png animation.png log.txt notes.txt)
    file(WRITE ${WORK}/frames/${name} "earlier")
endforeach()
expect(1 "fails_late.txt:4: \\(500, 500\\) lies on no gauge.*frames holds its frame-0001.png to frame-0002.png, no animation.png or log.txt"
       ${cli} run ${DATA}/fails_late.txt Intake.Warm intake.warm --out frames)
expect_files(frames frame-0001.png frame-0002.png notes.txt)
expect_file(frames/notes.txt "earlier")
expect(0 "frames: 6 frame\\(s\\), animation.png, log.txt"
       ${cli} run ${DATA}/carb_heat.txt Intake.Warm intake.warm --out frames)
expect_files(frames frame-0001.png frame-0002.png frame-0003.png frame-0004.png frame-0005.png frame-0006.png
             animation.png log.txt notes.txt)

# No name at all (through the shell: CMake drops empty arguments).
expect(2 "-o takes a file name" sh -c "exec ${line} render Intake.Warm intake.warm -o ''")
expect(2 "--out takes a folder name" sh -c "exec ${line} run ${DATA}/carb_heat.txt Intake.Warm intake.warm --out ''")

# Names with an escape sequence: a panel file, and a background it names
# that is no bitmap.
string(ASCII 27 esc)
file(MAKE_DIRECTORY ${WORK}/escape)
file(WRITE "${WORK}/escape/bg${esc}[31m.bmp" "no bitmap")
file(WRITE ${WORK}/escape/panel.cfg "[Window00]\nsize_mm=100,100\nfile=bg${esc}[31m.bmp\ngauge00=Intake.Warm!intake.warm, 0, 0\n")
expect(1 "panel.cfg:3: escape/bg\\\\x1B\\[31m.bmp: " ${cli} panel escape/panel.cfg -o escape.png)
expect_no_control()
expect(1 "cannot open none\\\\x1B\\[31m.cfg" ${cli} panel "none${esc}[31m.cfg")
expect_no_control()
expect(1 "cannot open none\\\\x1Bc.txt" ${cli} run "none${esc}c.txt" Intake.Warm intake.warm)
expect_no_control()

# Outputs onto inputs. The module is a copy, so that the build's own is safe
# whatever the bench does.
file(MAKE_DIRECTORY ${WORK}/onto/gauges)
file(COPY ${GAUGES}/Intake.Warm ${GAUGES}/Intake.Warm.so DESTINATION ${WORK}/onto/gauges)
file(SHA256 ${WORK}/onto/gauges/Intake.Warm.so module_sum)
file(COPY ${DATA}/panel.cfg DESTINATION ${WORK}/onto)
file(READ ${DATA}/panel.cfg panel_text)
file(READ ${DATA}/carb_heat.txt scenario_text)
file(MAKE_DIRECTORY ${WORK}/onto/frames)
file(WRITE ${WORK}/onto/frames/log.txt "${scenario_text}")
file(CREATE_LINK ${WORK}/onto/panel.cfg ${WORK}/onto/hard.png)
file(CREATE_LINK panel.cfg ${WORK}/onto/soft.png SYMBOLIC)
set(onto ${BENCH} --gauges onto/gauges --quiet)
expect(1 "cannot write onto/panel.cfg: the run reads it" ${onto} panel onto/panel.cfg -o onto/panel.cfg)
expect(1 "cannot write onto/../onto/panel.cfg: it is onto/panel.cfg, which the run reads"
       ${onto} panel onto/panel.cfg -o onto/../onto/panel.cfg)
expect(1 "cannot write onto/hard.png: it is onto/panel.cfg, which the run reads" ${onto} panel onto/panel.cfg -o onto/hard.png)
expect(1 "cannot write onto/soft.png: it is onto/panel.cfg, which the run reads" ${onto} panel onto/panel.cfg -o onto/soft.png)
expect(1 "cannot write onto/gauges/Intake.Warm.so: the run reads it"
       ${onto} render Intake.Warm intake.warm -o onto/gauges/Intake.Warm.so)
expect(1 "cannot write onto/gauges/Intake.Warm/1000.bmp: the run reads it"
       ${onto} render Intake.Warm intake.warm -o onto/gauges/Intake.Warm/1000.bmp)
expect(1 "cannot remove onto/frames/log.txt: the run reads it"
       ${onto} run onto/frames/log.txt Intake.Warm intake.warm --out onto/frames)
expect_file(onto/panel.cfg "${panel_text}")
expect_file(onto/frames/log.txt "${scenario_text}")
expect_files(onto frames gauges hard.png panel.cfg soft.png)
file(SHA256 ${WORK}/onto/gauges/Intake.Warm.so module_now)
if(NOT module_now STREQUAL module_sum)
    message(FATAL_ERROR "the module was overwritten")
endif()

# A window past the picture limit after one that is not: refused before
# anything is drawn or written.
expect(1 "second_too_large.cfg:6: \"\\[Window01\\]\": a window of 9000 x 9000 pixels has more than 67108864 pixels"
       ${cli} panel ${DATA}/second_too_large.cfg --out too_large)
if(EXISTS ${WORK}/too_large)
    message(FATAL_ERROR "too_large was made")
endif()

# A panel's folder with a module of its own: named as loaded from there.
file(MAKE_DIRECTORY ${WORK}/own)
file(COPY ${GAUGES}/Intake.Warm ${GAUGES}/Intake.Warm.so ${DATA}/panel.cfg DESTINATION ${WORK}/own)
expect(0 "the panel's folder holds own/Intake.Warm.so: loaded, its code runs in the bench"
       ${BENCH} --quiet panel own/panel.cfg -o own.png)

# A background named outside the panel's folder is not read: a warning, the
# window drawn without it.
file(MAKE_DIRECTORY ${WORK}/reach)
file(WRITE ${WORK}/reach/panel.cfg "[Window00]\nsize_mm=10,10\nfile=../../../../../../../../../../etc/passwd\n")
expect(0 "reach/panel.cfg:3: the background \"../../../../../../../../../../etc/passwd\" lies outside the panel's folder: drawn without it"
       ${cli} panel reach/panel.cfg -o reach.png)
