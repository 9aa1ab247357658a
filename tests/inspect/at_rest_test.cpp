// The face at rest: the background with the still bitmaps over it, black
// see-through, what lies off the face cut; no face without a background.
#include <gtest/gtest.h>

#include "at_rest.h"
#include "image_builder.h"
#include "inspect.h"
#include "layout32.h"

namespace {

namespace L = layout32;

uint32_t at(const gau::Picture& p, int x, int y) { return p.pixels[size_t(y) * size_t(p.width) + size_t(x)]; }

gau::Picture bitmap(const std::vector<uint8_t>& file, uint32_t id)
{
    std::string why;
    std::optional<gau::Picture> p = gau::bitmapPicture(gau::PeImage::parse(file), id, why);
    EXPECT_TRUE(p) << why;
    return p ? *p : gau::Picture{};
}

TEST(AtRest, TheIconInStateZeroLiesOverTheBackgroundAtItsPlaceAndTheNeedleIsLeftOut)
{
    // The icon moved to (25, 20): its lower right part lies off the face.
    const test_image::SmallModule m = test_image::smallModule(test_image::Version::v610, [](test_image::SmallModule& s) {
        s.image.set32(s.icon + L::ElementHeader::position, 25);
        s.image.set32(s.icon + L::ElementHeader::position + 4, 20);
    });
    const gau::ModuleReport report = gau::inspectModule(m.file, "test.gau");
    ASSERT_EQ(report.gauges.size(), 1u);
    const std::vector<gau::StillBitmap> still = gau::stillBitmaps(report.gauges[0]);
    ASSERT_EQ(still.size(), 2u);
    EXPECT_EQ(still[0].bitmap, 0x1000u);
    EXPECT_EQ(still[1].bitmap, 0x1100u);
    EXPECT_EQ(still[1].at, (gau::Point{25, 20}));

    std::string why;
    const std::optional<gau::Picture> face = gau::faceAtRest(gau::PeImage::parse(m.file), report.gauges[0], why);
    ASSERT_TRUE(face) << why;
    ASSERT_EQ(face->width, 40);
    ASSERT_EQ(face->height, 30);
    const gau::Picture root = bitmap(m.file, 0x1000), icon = bitmap(m.file, 0x1100);
    const struct {
        int x, y;
        uint32_t want;
    } cases[] = {
        {0, 0, 0},                        // the background's black surround: see-through
        {1, 1, at(root, 1, 1)},           // its frame
        {10, 10, at(root, 10, 10)},       // its field
        {25, 20, at(root, 25, 20)},       // the icon's own black corner lets the background through
        {26, 21, at(icon, 1, 1)},         // the icon's frame
        {30, 25, at(icon, 5, 5)},         // the icon's field
        {39, 29, at(icon, 14, 9)},        // cut at the face's edge
        {21, 16, at(root, 21, 16)},       // where the needle would be
    };
    for (const auto& c : cases) EXPECT_EQ(at(*face, c.x, c.y), c.want) << c.x << ", " << c.y;
    EXPECT_NE(at(root, 30, 25), at(icon, 5, 5)); // the bitmaps differ where they overlap
    for (const uint32_t p : face->pixels) EXPECT_TRUE(p == 0 || p >> 24 == 0xFF);
}

TEST(AtRest, NoFaceWithoutItsBackground)
{
    // The root names a bitmap the module does not carry.
    const test_image::SmallModule m = test_image::smallModule(test_image::Version::v610, [](test_image::SmallModule& s) {
        s.image.set32(s.root + L::ElementHeader::bitmapId, 0x1777);
    });
    const gau::ModuleReport report = gau::inspectModule(m.file, "test.gau");
    ASSERT_EQ(report.gauges.size(), 1u);
    std::string why;
    EXPECT_FALSE(gau::faceAtRest(gau::PeImage::parse(m.file), report.gauges[0], why));
    EXPECT_FALSE(why.empty());
    gau::Gauge bare;
    EXPECT_FALSE(gau::faceAtRest(gau::PeImage::parse(m.file), bare, why));
    EXPECT_EQ(why, "no element tree");
}

} // namespace
