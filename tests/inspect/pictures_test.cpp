// The pictures of damaged modules: a background that claims any size is
// drawn within the picture, and a picture that cannot be written whole
// leaves the one it would have replaced as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "image_builder.h"
#include "inspect.h"
#include "pictures.h"

namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> bytesOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> pngSize(const fs::path& path)
{
    const std::vector<uint8_t> png = bytesOf(path);
    if (png.size() < 24) return {0, 0};
    auto big32 = [&](size_t at) {
        return uint32_t{png[at]} << 24 | uint32_t{png[at + 1]} << 16 | uint32_t{png[at + 2]} << 8 | png[at + 3];
    };
    return {big32(16), big32(20)};
}

std::vector<std::string> filesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Pictures, ABackgroundOfAnySizeIsDrawnWithinThePicture)
{
    // The root bitmap's header claims the size; its pixels cannot be
    // decoded, so the picture has only the claimed size to go by.
    const struct {
        int32_t     width, height;
        const char* why;
    } rows[] = {
        {0x7FFFFFFF, 0x7FFFFFFF, "the largest sides a header can claim"},
        {0x7FFFFFFF, 30, "one side only"},
        {40, 0x7FFFFFFF, "the other side only"},
        {16385, 16385, "just past the sides a bitmap is decoded at"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const std::vector<uint8_t> file = test_image::withRootBitmapSize(
            test_image::smallModule(test_image::Version::v610).file, row.width, row.height);
        const gau::ModuleReport report = gau::inspectModule(file, "test.gau");
        ASSERT_EQ(report.gauges.size(), 1u);
        ASSERT_EQ(report.gauges[0].backgroundSize, (gau::Point{row.width, row.height}));
        const fs::path folder = fs::path(testing::TempDir()) / "inspect-huge-background";
        fs::remove_all(folder);
        const gau::PicturesWritten written = gau::writePictures(report, file, folder.string());
        EXPECT_TRUE(written.all) << written.lines.back();
        // Boxes and background alike are drawn at most 2048 pixels out; the
        // legend below and the margins add little.
        const auto [w, h] = pngSize(folder / "test-test.gauge-areas.png");
        EXPECT_GT(w, 0u);
        EXPECT_LE(w, 2048u + 200u);
        EXPECT_LE(h, 2048u + 200u);
    }
}

TEST(Pictures, AWriteThatFailsMidwayLeavesTheEarlierPictureWhole)
{
    const std::vector<uint8_t> file = test_image::smallModule(test_image::Version::v610).file;
    const gau::ModuleReport report = gau::inspectModule(file, "test.gau");
    const fs::path folder = fs::path(testing::TempDir()) / "inspect-cut-write";
    fs::remove_all(folder);
    ASSERT_TRUE(gau::writePictures(report, file, folder.string()).all);
    const std::vector<std::string> names = filesIn(folder);
    std::vector<std::vector<uint8_t>> before;
    for (const std::string& name : names) before.push_back(bytesOf(folder / name));

    // A limit on the size of files this process writes (as `ulimit -f` sets
    // it) cuts every picture short.
    rlimit was = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &was), 0);
    const auto handler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit cut = was;
    cut.rlim_cur = 300;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &cut), 0);
    const gau::PicturesWritten written = gau::writePictures(report, file, folder.string());
    setrlimit(RLIMIT_FSIZE, &was);
    std::signal(SIGXFSZ, handler);

    EXPECT_FALSE(written.all);
    ASSERT_EQ(written.lines.size(), 2u);
    for (const std::string& line : written.lines) EXPECT_EQ(line.rfind("could not write ", 0), 0u) << line;
    EXPECT_EQ(filesIn(folder), names) << "no temporary file is left behind";
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_TRUE(bytesOf(folder / names[i]) == before[i]) << "the earlier picture was overwritten";
    }
}

} // namespace
