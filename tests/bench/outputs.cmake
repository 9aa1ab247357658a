# What the bench leaves behind when writing fails or a run stops halfway:
#   cmake -DBENCH=<gauge-bench> -DGAUGES=<dir> -DDATA=<dir> -DWORK=<dir> -P outputs.cmake
# - a PNG whose writing fails midway (the file size limit) leaves the earlier
#   file as it was, and no temporary file;
# - a run into a folder removes an earlier run's frames, animation and log
#   first (and nothing else), and a run that fails says which frames it left;
# - an empty output name is refused as a bad command line;
# - names from the command line and from a panel file are shown escaped.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(cli ${BENCH} --gauges ${GAUGES} --quiet)

include(${CMAKE_CURRENT_LIST_DIR}/../support/expect.cmake)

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
expect(1 "cannot open none\\\\x1B\\[31m.cfg" ${cli} panel "none${esc}[31m.cfg")
expect(1 "cannot open none\\\\x1Bc.txt" ${cli} run "none${esc}c.txt" Intake.Warm intake.warm)
