// The files an art tool writes and the errors it reports.
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace art {
namespace {

namespace fs = std::filesystem;

// Calls the tool's entry point run() inside the test process and checks what it leaves on disk.
// The Run fixture gives each test its own directory, and runInto() passes a directory to the tool
// as its only argument. Text files are compared byte for byte through slurp(), which gives an
// empty string for a missing file; bitmaps are decoded again and compared by palette and pixels.
// The failure tests look at the exit code and at stderr.
std::string slurp(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class Run : public ::testing::Test {
protected:
    // Named after the running test, so tests that run at the same time in separate processes don't
    // share files.
    fs::path dir = fs::path(testing::TempDir()) /
                   ("art_run_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an earlier run left; the directory is not created here, so run() has to make it.
    void SetUp() override { fs::remove_all(dir); }

    int runInto(const fs::path& out, std::span<const Bitmap> bitmaps)
    {
        // argv needs writable strings that outlive the call, and a null after the last one, as
        // main() gets.
        std::string tool = "art_tool", arg = out.string();
        char* argv[] = {tool.data(), arg.data(), nullptr};
        return run(2, argv, bitmaps);
    }
};

void whiteDisc(cairo_t* cr) { disc(cr, {10, 10}, 6, markingWhite); }

TEST_F(Run, WritesBitmapsListsAndSheet)
{
    // The ids are not in ascending order, so the lists must follow the array. In the 5 x 3 picture
    // the disc paints nothing: the nearest corner (5, 3) is about 8.6 from (10, 10), beyond the
    // radius of 6.
    const Bitmap bitmaps[] = {
        {.id = 0x1000, .width = 20, .height = 20, .bitsPerPixel = 8, .draw = {}, .caption = "empty"},
        {.id = 0x2003, .width = 20, .height = 20, .bitsPerPixel = 8, .draw = whiteDisc, .caption = "disc"},
        maskBitmap(0x1601, 21, 20, 4, whiteDisc, "mask"),
        {.id = 0x1A000, .width = 5, .height = 3, .bitsPerPixel = 4, .draw = whiteDisc, .caption = "wide id"},
    };
    ASSERT_EQ(runInto(dir, bitmaps), 0);
    const fs::path abs = fs::absolute(dir).lexically_normal();
    EXPECT_EQ(slurp(dir / "bitmaps.txt"), "0x1000 20 20 8\n0x2003 20 20 8\n0x1601 21 20 4\n0x1A000 5 3 4\n");
    EXPECT_EQ(slurp(dir / "bitmaps.rc"), "0x1000 BITMAP \"" + (abs / "1000.bmp").string() + "\"\n" +
                                             "0x2003 BITMAP \"" + (abs / "2003.bmp").string() + "\"\n" +
                                             "0x1601 BITMAP \"" + (abs / "1601.bmp").string() + "\"\n" +
                                             "0x1A000 BITMAP \"" + (abs / "1A000.bmp").string() + "\"\n");
    EXPECT_TRUE(fs::file_size(dir / "contact-sheet.png") > 100);

    // Palettes come back with every entry the depth allows, the unused ones black.
    const IndexedImage empty = decodeBmp(readFile(dir / "1000.bmp"));
    EXPECT_EQ(empty.palette, std::vector<Rgb>(256, seeThrough)) << "all see-through: black only";
    EXPECT_EQ(empty.pixels, std::vector<uint8_t>(400, 0));

    const IndexedImage mask = decodeBmp(readFile(dir / "1601.bmp"));
    EXPECT_EQ(mask.bitsPerPixel, 4);
    std::vector<Rgb> maskPalette(16, seeThrough);
    maskPalette[1] = maskColour;
    EXPECT_EQ(mask.palette, maskPalette);
    EXPECT_EQ(test::colourAt(mask, 10, 10), maskColour);
    EXPECT_EQ(test::colourAt(mask, 0, 0), seeThrough);

    EXPECT_EQ(decodeBmp(readFile(dir / "1A000.bmp")).bitsPerPixel, 4);
}

TEST_F(Run, ResourceScriptEscapesQuotesAndBackslashes)
{
    // On disk the name is a"b\c, which needs a system that allows both characters in file names.
    // The script is expected to double each of them.
    const fs::path odd = dir / "a\"b\\c";
    const Bitmap bitmaps[] = {{.id = 0x1000, .width = 4, .height = 4, .bitsPerPixel = 8, .draw = {}, .caption = ""}};
    ASSERT_EQ(runInto(odd, bitmaps), 0);
    const std::string expectedPath = (fs::absolute(dir).lexically_normal() / "a\"\"b\\\\c" / "1000.bmp").string();
    EXPECT_EQ(slurp(odd / "bitmaps.rc"), "0x1000 BITMAP \"" + expectedPath + "\"\n");
}

struct BadCase {
    std::vector<Bitmap> bitmaps;
    const char* why;
};

TEST_F(Run, FailsOnBadLists)
{
    const Bitmap good{.id = 0x1000, .width = 4, .height = 4, .bitsPerPixel = 8, .draw = {}, .caption = ""};
    // Each copy has one thing wrong, so a refusal can come from that alone.
    Bitmap deep = good, flat = good, failing = good, tooManyColours = good, oneColour = good;
    deep.bitsPerPixel = 24;
    tooManyColours.bitsPerPixel = 4;
    tooManyColours.colours = 118;
    oneColour.colours = 1;
    flat.height = 0;
    // A scale of zero has no inverse, so cairo puts the context into an error state that later
    // calls can't clear.
    failing.draw = [](cairo_t* cr) { cairo_scale(cr, 0, 0); cairo_move_to(cr, 1, 1); };
    const BadCase cases[] = {
        {{good, good}, "the same id twice"},
        {{deep}, "24 bits per pixel"},
        {{tooManyColours}, "118 colours at 4 bits per pixel"},
        {{oneColour}, "a palette of black alone cannot show anything"},
        {{flat}, "zero height"},
        {{failing}, "drawing left cairo in an error state"},
        {{}, "nothing to draw"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.why);
        fs::create_directories(dir);
        writeFile(dir / "bitmaps.txt", std::string("0x1000 4 4 8\n"));  // from an earlier, good run
        testing::internal::CaptureStderr();
        EXPECT_EQ(runInto(dir, c.bitmaps), 1);
        // Reading the text also ends the capture, which has to happen before the next round starts
        // one.
        EXPECT_NE(testing::internal::GetCapturedStderr(), "") << "a message says what is wrong";
        EXPECT_FALSE(fs::exists(dir / "bitmaps.txt")) << "no list that the build would take as complete";
    }
}

TEST_F(Run, UsageWithoutOutputDirectory)
{
    std::string tool = "art_tool";
    char* argv[] = {tool.data(), nullptr};
    testing::internal::CaptureStderr();
    EXPECT_NE(run(1, argv, {}), 0);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("usage"), std::string::npos);
}

}  // namespace
}  // namespace art
