// The files a panel is read from: a folder on disk and files handed over,
// found by names in any case with either separator, as Windows finds them.
#include <gtest/gtest.h>

#include <filesystem>

#include "error.h"
#include "image.h"
#include "panel_files.h"

namespace {

// Checks that the two sources of a panel's files, a folder on disk and files handed over in
// memory, are asked in the same way. find turns a name as a panel writes it into the name its
// source knows, or into an empty string, and that answer is what read takes. Both tests fill their
// tables with this row; for files handed over, found is the name they were added under.
struct Find {
    const char* name;
    const char* found; // relative to the folder; "" for none
    const char* why;
};

TEST(PanelFiles, AFolderFindsNamesInAnyCaseWithEitherSeparator)
{
    const std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / "panel-files-folder";
    // Leftovers of an earlier run go first, since a file from then could answer for "missing.bmp"
    // or match in another case.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "Bitmaps");
    bench::writeFile((dir / "panel.cfg").string(), std::string("[Window00]\n"));
    bench::writeFile((dir / "Bitmaps" / "Main.BMP").string(), std::string("BM"));
    const Find cases[] = {
        {"panel.cfg", "panel.cfg", "as it stands"},
        {"PANEL.CFG", "panel.cfg", "another case"},
        {"bitmaps\\main.bmp", "Bitmaps/Main.BMP", "a Windows path in another case"},
        {"./Bitmaps/Main.BMP", "Bitmaps/Main.BMP", "a '.' part"},
        {"main.bmp", "", "a file of a folder is not found by its name alone"},
        {"Bitmaps", "", "a folder is no file"},
        {"missing.bmp", "", "not there"},
    };
    const auto files = bench::folderFiles(dir.string());
    EXPECT_EQ(files->folder(), dir.string());
    for (const Find& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string found = files->find(c.name);
        // The empty answer is handled apart, because joining "" to the folder gives the folder's
        // path and not an empty string.
        EXPECT_EQ(found, *c.found ? (dir / c.found).string() : std::string());
        if (!found.empty()) {
            EXPECT_FALSE(files->read(found).empty());
        }
    }
}

TEST(PanelFiles, GivenFilesAreFoundByTheirWholeNameOrByTheirLastPart)
{
    bench::GivenFiles files;
    files.add("panel.cfg", {'[', ']'});
    files.add("MAIN.bmp", {'B', 'M'});
    files.add("cockpit/vc.bmp", {'B', 'M', 1});
    const Find cases[] = {
        {"Panel.cfg", "panel.cfg", "another case"},
        {"bitmaps\\main.BMP", "MAIN.bmp", "a file handed over alone keeps no folder: its last part"},
        {"COCKPIT\\VC.BMP", "cockpit/vc.bmp", "a file handed over in its folder"},
        {"vc.bmp", "", "a file in a folder is not found by its name alone"},
        {"other/vc.bmp", "", "nor in another folder"},
        {"", "", "no name"},
    };
    for (const Find& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(files.find(c.name), c.found);
    }
    EXPECT_EQ(files.read("cockpit/vc.bmp"), (std::vector<uint8_t>{'B', 'M', 1}));
    // read wants the exact name a file was added under; unlike find, it does not search.
    EXPECT_THROW(files.read("vc.bmp"), bench::Error);
    EXPECT_EQ(files.folder(), "");
}

} // namespace
