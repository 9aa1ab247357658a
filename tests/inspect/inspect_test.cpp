// The reader on small modules built here: what an intact module reports, and
// that damaged or hostile files give a clear error or a report naming what
// could not be read, never a crash or an endless walk.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>

#include "format.h"
#include "image_builder.h"
#include "inspect.h"
#include "json_check.h"
#include "layout32.h"
#include "pictures.h"
#include "report_checks.h"

namespace {

namespace L = layout32;
using test_image::ImageBuilder;
using test_image::SmallModule;
using test_image::Version;

using report_checks::inspect;
using report_checks::rankOf;

// ASSERT_LE leaves only this helper when it fails: the write is skipped and the calling test is
// marked as failed, but goes on. memcpy is used because the offsets need not be multiples of 4. It
// stores the bytes in the host's order, so the value reads right in a PE file only on a
// little-endian machine.
void put32(std::vector<uint8_t>& file, uint32_t offset, uint32_t value)
{
    ASSERT_LE(offset + 4, file.size());
    std::memcpy(file.data() + offset, &value, 4);
}

// Reads back a word the builder wrote, such as a section's file offset. Unlike put32 it checks no
// bounds, so the offset must lie at least 4 bytes before the end of the file.
uint32_t get32(const std::vector<uint8_t>& file, uint32_t offset)
{
    uint32_t v = 0;
    std::memcpy(&v, file.data() + offset, 4);
    return v;
}

// Both formats come out, and the JSON is JSON.
void expectPrintable(const gau::ModuleReport& report)
{
    EXPECT_FALSE(gau::textReport(report).empty());
    const std::string json = gau::jsonReport(report);
    EXPECT_TRUE(test_image::isJson(json)) << json.substr(0, 2000);
}

// The baseline for the tests below, which change one thing in this same module. The walk goes from
// the root to the icon to the needle, one child at each level. Sizes are asserted before elements
// are indexed, so a list that comes out short ends the test instead of being read past its end.
TEST(Inspect, ReportsEveryFactOfAnIntactVersion610Module)
{
    const SmallModule m = test_image::smallModule(Version::v610);
    const gau::ModuleReport r = inspect(m.file);
    ASSERT_EQ(r.error, "");
    EXPECT_EQ(r.problems, std::vector<gau::Problem>{});
    EXPECT_EQ(r.exports, (std::vector<std::string>{"ImportTable", "Linkage"}));
    EXPECT_EQ(r.fileVersion, "1.0.0.0");
    EXPECT_EQ(r.versionStrings.at("FileDescription"), "Flight Simulator Gauge");
    ASSERT_EQ(r.bitmaps.size(), 4u);
    EXPECT_EQ(r.bitmaps[0].id, 0x1000u);
    EXPECT_EQ(r.bitmaps[0].width, 40);
    EXPECT_EQ(r.bitmaps[0].height, 30);
    EXPECT_EQ(r.bitmaps[0].bitsPerPixel, 8u);
    EXPECT_EQ(r.moduleId, 0x13u);
    EXPECT_TRUE(r.moduleInit.attached && r.moduleDeinit.attached);
    ASSERT_EQ(r.importTable.size(), 1u);
    EXPECT_EQ(r.importTable[0].groupId, 0xFu);

    ASSERT_EQ(r.gauges.size(), 1u);
    const gau::Gauge& g = r.gauges[0];
    EXPECT_EQ(g.name, "test.gauge");
    EXPECT_EQ(g.version, 610u);
    EXPECT_EQ(g.defaultSize, 100u);
    for (const gau::Callback& c : g.routines) EXPECT_TRUE(c.attached);
    // The 610 module leaves this callback unset, which is a fact to report and no problem. The 700
    // module of the next test sets it.
    EXPECT_FALSE(g.gaugeCallback.attached);
    EXPECT_EQ(g.backgroundSize, (gau::Point{40, 30}));
    ASSERT_TRUE(g.root);
    EXPECT_EQ(g.root->kind, 0u);
    ASSERT_EQ(g.root->children.size(), 1u);
    const gau::Element& icon = g.root->children[0];
    EXPECT_EQ(icon.stateCount, 2u);
    // With 2 states, k is 0 and 1, which gives 0x1100 and 0x1100 + 3 * 1 = 0x1103.
    EXPECT_EQ(icon.bitmaps, (std::vector<uint32_t>{0x1100, 0x1103})) << "state k shows id + 3k";
    ASSERT_EQ(icon.bindings.size(), 1u);
    EXPECT_EQ(icon.bindings[0].token, 335u);
    EXPECT_TRUE(icon.bindings[0].callback.attached) << "610 callbacks sit in the inline slot";
    ASSERT_EQ(icon.children.size(), 1u);
    const gau::Element& needle = icon.children[0];
    EXPECT_EQ(needle.position, (gau::Point{20, 15}));
    EXPECT_EQ(needle.offset, (gau::Point{2, 1}));
    EXPECT_EQ(needle.imageFlags, 0x4003u);
    ASSERT_TRUE(needle.needle);
    EXPECT_EQ(needle.needle->maxDegreesPerTick, 6);
    ASSERT_EQ(needle.needle->scale.size(), 3u);
    EXPECT_EQ(needle.needle->scale[1].point, (gau::Point{35, 15}));
    EXPECT_EQ(needle.needle->scale[2].value, 100.0);
    // Two rows are stored, the failure with key 3 and the end row. Only the first may count here;
    // the second gives just its action.
    ASSERT_EQ(needle.failures.size(), 1u);
    EXPECT_EQ(needle.failures[0].key, 3u);
    EXPECT_EQ(needle.failureEndAction, 7u) << "the end row's action is reported, not read as a failure";

    EXPECT_EQ(g.areaSource, gau::AreaSource::install) << "the install routine carries the list's address";
    ASSERT_EQ(g.mouseAreas.size(), 5u);
    EXPECT_TRUE(g.mouseAreas[1].callback.attached);
    EXPECT_EQ(g.mouseAreas[2].keyEvent, 0x1015Cu);
    EXPECT_EQ(g.mouseAreas[2].mouseFlags, 0x20200000u);
    EXPECT_EQ(gau::respondsWith(g.mouseAreas[2]), "key 0x1015C");
    expectPrintable(r);
}

// Three differences from 610 are checked: value callbacks are taken from the end of a record, the
// header itself names the mouse list, and an icon's state count no longer adds bitmaps. If the
// list taken from the header were not remembered, the scan over the data would find it a second
// time and put it among the unattributed ones.
TEST(Inspect, Version700ReadsTrailingCallbacksAndTheHeadersList)
{
    const gau::ModuleReport r = inspect(test_image::smallModule(Version::v700).file);
    ASSERT_EQ(r.gauges.size(), 1u);
    const gau::Gauge& g = r.gauges[0];
    EXPECT_EQ(r.problems, std::vector<gau::Problem>{});
    EXPECT_EQ(g.areaSource, gau::AreaSource::header);
    EXPECT_TRUE(g.gaugeCallback.attached);
    ASSERT_TRUE(g.root && g.root->children.size() == 1);
    EXPECT_EQ(g.root->children[0].bitmaps, std::vector<uint32_t>{0x1100}) << "700 icons name one bitmap per state id";
    EXPECT_TRUE(g.root->children[0].bindings[0].callback.attached);
    EXPECT_TRUE(g.root->children[0].children[0].bindings[0].callback.attached);
    EXPECT_TRUE(r.unattributedAreaLists.empty()) << "the header's list is not reported again by the scan";
}

// Calls bitmapsShown directly on an element made by hand, so kinds, versions and state counts can
// be paired without building a module for each.
TEST(Inspect, ListsTheBitmapsTheHostShowsForEveryHeaderVersion)
{
    struct Case {
        uint32_t kind, version, stateCount;
        size_t count;
        uint32_t last;
        const char* why;
    };
    // States count from 0, so three of them end at 0x1100 + 3 * 2 = 0x1106. The damaged icon asks
    // for 100000 states and must get exactly iconStates ids; its last id is worked out from the
    // same limit, so the row still holds if the limit is changed.
    const Case cases[] = {
        {4, 610, 3, 3, 0x1106, "a 610 icon shows id + 3k in state k"},
        {4, 700, 3, 1, 0x1100, "a 700 icon has one bitmap"},
        {4, 600, 2, 2, 0x1103, "a version the host reads as 610: every state, as the bench installs them"},
        {4, 610, 100000, gau::Limits::iconStates, 0x1100 + 3 * (gau::Limits::iconStates - 1),
         "a damaged state count is listed up to the limit"},
        {6, 600, 0, 2, 0x1103, "a sprite's mask, id + 3 in any version but 700"},
        {6, 700, 0, 2, 0x1101, "a 700 sprite's mask is the next bitmap"},
        {2, 610, 0, 0, 0, "a text field shows no bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        gau::Element e{.kind = c.kind, .bitmapId = 0x1100};
        // Only icons get a state count. Sprites and text fields keep the default, so their number
        // of bitmaps has to come from the kind and version alone.
        if (c.kind == 4) e.stateCount = c.stateCount;
        const std::vector<uint32_t> ids = gau::bitmapsShown(e, c.version);
        ASSERT_EQ(ids.size(), c.count);
        // front() and back() are undefined on an empty vector, so a kind that shows no bitmap is
        // checked by its count alone.
        if (c.count > 0) {
            EXPECT_EQ(ids.front(), 0x1100u);
            EXPECT_EQ(ids.back(), c.last);
        }
    }
}

// Shows the order of the two sources of a 610 gauge's mouse areas. An address found in install's
// code comes first; without one, a list found by the scan is used if it is the only one. The
// second half shows that an extra list does not displace the one install names.
TEST(Inspect, A610ListTheInstallRoutineDoesNotNameIsGivenOnlyWhenItIsTheOneList)
{
    // Take the list's address out of install's code: the scan still finds
    // the module's one list and gives it to the one gauge.
    SmallModule m = test_image::smallModule(Version::v610);
    const uint32_t list = m.mouseList;
    // 0x68 is the x86 instruction that pushes a 32-bit constant; the address follows with its
    // lowest byte first. Searching for all five bytes, not for the address alone, keeps the match
    // off places in the data that hold the same address.
    const uint8_t push[5] = {0x68, uint8_t(list), uint8_t(list >> 8), uint8_t(list >> 16), uint8_t(list >> 24)};
    auto at = std::search(m.file.begin(), m.file.end(), std::begin(push), std::end(push));
    ASSERT_NE(at, m.file.end());
    // Clears the four address bytes and keeps the opcode, so the code has the same length and
    // merely no longer carries the address.
    std::fill(at + 1, at + 5, 0);
    const gau::ModuleReport one = inspect(m.file);
    ASSERT_EQ(one.gauges.size(), 1u);
    EXPECT_EQ(one.gauges[0].areaSource, gau::AreaSource::onlyList);
    EXPECT_EQ(one.gauges[0].mouseAreas.size(), 5u);

    // A second well-formed list that install does not name stays unattributed.
    const gau::ModuleReport two = inspect(test_image::smallModule(Version::v610, [](SmallModule& s) {
        // The copy has four rows. Rows 0 to 2 get kinds 1, 2 and 3, written at the start of the
        // row because the kind is its first word; row 3 gets no kind and closes the list. No
        // pointer leads here, so the scan has only these words to know the list by.
        const uint32_t copy = s.image.reserve(4 * L::MouseArea::size, 4);
        for (uint32_t row : {0u, 2u, 3u}) s.image.set32(copy + row * L::MouseArea::size + L::MouseArea::cursor, 0xFFFFFFFF);
        s.image.set32(copy, 1);
        s.image.set32(copy + L::MouseArea::size, 2);
        s.image.set32(copy + 2 * L::MouseArea::size, 3);
    }).file);
    ASSERT_EQ(two.gauges.size(), 1u);
    EXPECT_EQ(two.gauges[0].areaSource, gau::AreaSource::install);
    EXPECT_EQ(two.unattributedAreaLists.size(), 1u);
}

// A row can act at two moments: tweak changes the module while the builder still holds it, so
// offsets and relocations follow, and harm overwrites bytes of the finished file. When both error
// and problem are empty, the row still demands that the file opens without an error, prints as
// valid JSON and gives its pictures.
struct Damage {
    const char* why;
    Version version;
    std::function<void(SmallModule&)> tweak;                             // before the file is built
    std::function<void(std::vector<uint8_t>&, const SmallModule&)> harm; // after
    std::string error;   // expected part of the error, or empty
    std::string problem; // expected part of one problem, or empty
    // True demands exactly one gauge. False drops the check; it does not demand that there are
    // none.
    bool gaugeRead = true;
    // It is compared with the rank of the first problem that contains the text, so the text must
    // be specific enough not to match an earlier one.
    gau::Rank rank = gau::Rank::error; // of that problem
};

// File offsets that hold for the builder's layout: the PE header follows the 64-byte DOS header,
// 24 bytes of signature and file header put the optional header at 0x58, and its 224 bytes put the
// section table at 0x138. A section's entry takes 40 bytes and keeps its file offset at +20, so
// sectionTable + 40 * 3 + 20 is where the fourth section's is found.
const uint32_t peHeader = 0x40, optionalHeader = peHeader + 24, sectionTable = optionalHeader + 224;

// setPointer and set32 are not interchangeable here. setPointer gives the word a base relocation;
// the row that stores an address with set32 does so to get the report of a missing one. Where a
// long table is reserved, it exceeds the reader's limit but stays inside the image, so the limit
// stops the reader and not the end of the data.
const std::vector<Damage> damages = {
    {"not an image at all", Version::v610, {}, [](auto& f, auto&) { f.assign(100, 'x'); }, "no MZ signature", "", false},
    {"PE header offset beyond the file", Version::v610, {}, [](auto& f, auto&) { put32(f, 0x3C, 0x7FFFFFF0); },
     "no PE signature", "", false},
    {"a 64-bit optional header", Version::v610, {},
     [](auto& f, auto&) { f[optionalHeader] = 0x0B, f[optionalHeader + 1] = 0x02; }, "not a 32-bit image", "", false},
    {"absurd section count", Version::v610, {},
     [](auto& f, auto&) { f[peHeader + 6] = 0xFF, f[peHeader + 7] = 0xFF; }, "section count 65535", "", false},
    {"a section whose file data lies past the end of the file", Version::v610, {},
     [](auto& f, auto&) { put32(f, sectionTable + 40 * 3 + 20, 0x7FFFFF00); }, "", "past the end of the file"},
    {"Linkage's gauge points outside the image", Version::v610, {},
     [](auto& f, auto& m) { put32(f, ImageBuilder::fileOffset(m.linkage + L::GaugeLinkage::gauges), 0x7FFF0000); }, "",
     "lies outside the image", false},
    {"a children list pointing back to an ancestor", Version::v610,
     [](SmallModule& m) {
         // rootChildren holds the icon, which is the needle's parent, so a plain walk would go
         // icon, needle, icon without end.
         m.image.setPointer(m.needle + L::ElementHeader::children, m.rootChildren); // the needle's child: its parent
     },
     {}, "", "points back to an ancestor"},
    {"an element that is its own child", Version::v610,
     [](SmallModule& m) { m.image.setPointer(m.icon + L::ElementHeader::children, m.image.pointerList({m.icon})); }, {},
     "", "points back to an ancestor"},
    {"scaleRowCount 1e9", Version::v610, [](SmallModule& m) { m.image.set32(m.needle + L::Needle::scaleRowCount, 1000000000); },
     {}, "", "claims 1000000000 rows, which run past the image; only the first 256 read"},
    {"a scale table of 300 rows, all in the image: more than the inspector lists", Version::v610,
     [](SmallModule& m) {
         // 300 rows are more than the 256 that are listed, but the space for all of them is there,
         // which makes this a note. A count that runs past the image, as in the row before, is an
         // error.
         const uint32_t table = m.image.reserve(300 * L::ScalePoint::size);
         m.image.setPointer(m.needle + L::Needle::scaleTable, table);
         m.image.set32(m.needle + L::Needle::scaleRowCount, 300);
     },
     {}, "", "claims 300 rows; only the first 256 read", true, gau::Rank::note},
    {"a scale table running off the data", Version::v610,
     [](SmallModule& m) { m.image.set32(m.needle + L::Needle::scaleRowCount, 200); }, {}, "", "could not be read"},
    {"a children list without its null end", Version::v610,
     [](SmallModule& m) {
         // All 100 entries are good pointers to the needle, so only the missing null word is at
         // fault, and 100 is above the limit of 64.
         const uint32_t list = m.image.reserve(4 * 100, 4);
         for (uint32_t i = 0; i < 100; ++i) m.image.setPointer(list + 4 * i, m.needle);
         m.image.setPointer(m.icon + L::ElementHeader::children, list);
     },
     {}, "", "no end within 64 entries"},
    {"shared children doubling at every level (2^30 paths)", Version::v610,
     [](SmallModule& m) {
         // Each record names the one built before it twice, so 30 records unfold into 2^30 - 1 =
         // 1073741823 visited elements. No element is its own ancestor here, so the check for
         // loops finds nothing; the limit on the total number of elements has to end the walk.
         uint32_t below = 0;
         for (int level = 0; level < 30; ++level) {
             const uint32_t e = m.image.reserve(L::Icon::valueCallback700 + 4);
             m.image.set32(e + L::ElementHeader::kind, 4);
             m.image.set32(e + L::Icon::stateCount, 1);
             // The first record built is the bottom of the tree and gets no children.
             if (below) m.image.setPointer(e + L::ElementHeader::children, m.image.pointerList({below, below}));
             below = e;
         }
         m.image.setPointer(m.needle + L::ElementHeader::children, m.image.pointerList({below}));
     },
     {}, "", "more than 512 elements"},
    {"a failure list without its end row", Version::v610,
     [](SmallModule& m) {
         // 8 * 80 bytes are 80 rows of two words, so 160 words, all non-zero to keep any row from
         // being taken for the end row. The limit of 64 is reached while 16 rows are left.
         const uint32_t list = m.image.reserve(8 * 80, 4);
         for (uint32_t i = 0; i < 160; ++i) m.image.set32(list + 4 * i, 9);
         m.image.setPointer(m.needle + L::ElementHeader::failures, list);
     },
     {}, "", "no end row within 64 rows"},
    {"a mouse list without its end row", Version::v700,
     [](SmallModule& m) {
         // Version 700 is used because its header names the list, so the reader follows it without
         // having to recognise it in a scan. Kind 2 in each of the 140 rows keeps an end row from
         // turning up before row 128.
         const uint32_t list = m.image.reserve(L::MouseArea::size * 140, 4);
         for (uint32_t i = 0; i < 140; ++i) m.image.set32(list + L::MouseArea::size * i, 2);
         m.image.setPointer(m.header + L::GaugeHeader::mouseAreas, list);
     },
     {}, "", "no end-of-list row within 128 rows"},
    {"a gauge name without its end", Version::v610,
     [](SmallModule& m) { m.image.setPointer(m.header + L::GaugeHeader::name, m.image.string(std::string(300, 'A'))); }, {},
     "", "not a readable string"},
    {"element kind 5: not known, and not taken for damage", Version::v610,
     [](SmallModule& m) { m.image.set32(m.needle + L::ElementHeader::kind, 5); }, {}, "", "kind 5, not known", true,
     gau::Rank::note},
    {"an element pointer into the gap between sections", Version::v610,
     [](SmallModule& m) { m.image.setPointer(m.rootChildren, ImageBuilder::imageBase + 0x5010); }, {}, "",
     "could not be read"},
    {"a pointer the loader would not move", Version::v610,
     [](SmallModule& m) { m.image.set32(m.needle + L::ElementHeader::children, m.image.pointerList({})); }, {}, "",
     "has no base relocation"},
    {"a routine pointing into the data", Version::v610,
     [](SmallModule& m) { m.image.setPointer(m.header + L::GaugeHeader::routines, m.root); }, {}, "", "is not in the code"},
    {"a record cut short by the end of its section", Version::v610,
     [](SmallModule& m) {
         // An icon whose last fields would lie past the data section.
         const uint32_t children = m.image.pointerList({ImageBuilder::imageBase + ImageBuilder::dataRva + 0x3000 - 64});
         // The icon starts 64 bytes before the end of a data section of 0x3000 bytes, too late for
         // a whole record. The list must be made before the padding below is measured, because it
         // takes room in the same section.
         m.image.setPointer(m.needle + L::ElementHeader::children, children);
         // reserve(0, 1) takes nothing and gives the next free address; less the image base and
         // dataRva, that is the number of bytes in use. With 0x1200 in use, for example, 0x1E00
         // more are reserved, and the section ends at exactly 0x3000.
         m.image.reserve(0x3000 - (m.image.reserve(0, 1) - ImageBuilder::imageBase - ImageBuilder::dataRva), 1);
         m.image.set32(ImageBuilder::imageBase + ImageBuilder::dataRva + 0x3000 - 64, 4);
     },
     {}, "", "the record is cut short"},
    {"no bitmap for the background", Version::v610, {},
     [](auto& f, auto& m) {
         // The root asks for a bitmap the resources do not hold.
         put32(f, ImageBuilder::fileOffset(m.root + L::ElementHeader::bitmapId), 0x4321);
     },
     "", "background bitmap 0x4321 is not among the bitmap resources"},
    {"no resources at all", Version::v610, {}, [](auto& f, auto&) { put32(f, optionalHeader + 96 + 16, 0); }, "",
     "not among the bitmap resources"},
    {"a resource directory that points at itself", Version::v610, {},
     [](auto& f, auto&) {
         // The fourth section holds the resources, so its file offset is also that of the root
         // directory.
         const uint32_t rsrc = get32(f, sectionTable + 40 * 3 + 20);
         // A directory has 16 bytes of its own, then entries of 8 bytes whose second word is the
         // target. The top bit marks a subdirectory and the other bits are its offset from the
         // root, here 0.
         put32(f, rsrc + 16 + 4, 0x80000000u); // the first type's subdirectory: the root again
     },
     "", "resource"},
    {"a base relocation block of size 0", Version::v610, {},
     [](auto& f, auto&) { put32(f, get32(f, sectionTable + 40 * 4 + 20) + 4, 0); }, "", "impossible size"},
    {"an export directory claiming a million names", Version::v610, {},
     [](auto& f, auto&) { put32(f, get32(f, sectionTable + 40 * 2 + 20) + 24, 1000000); }, "", "claims 1000000 names",
     false},
    {"a resource tree fanning out onto one damaged leaf", Version::v610,
     [](SmallModule& m) { m.image.repeatFirstBitmap(6000); },
     [](auto& f, auto&) {
         // Bitmap 0x1000's header (size 40, 40 x 30) gets an impossible size.
         const uint8_t header[12] = {40, 0, 0, 0, 40, 0, 0, 0, 30, 0, 0, 0};
         auto at = std::search(f.begin(), f.end(), std::begin(header), std::end(header));
         ASSERT_NE(at, f.end());
         *at = 7;
     },
     "", "the resource tree has more than 4096 entries"},
    {"a mouse box at the far ends of the integers", Version::v610,
     [](SmallModule& m) {
         // Row 1 gets x = -2147483648, width 2147483647 and height -2147483648. The right edge is
         // -1, but x or the height with its sign turned does not fit in 32 bits, so measuring and
         // drawing the box needs wider arithmetic.
         const uint32_t row = m.mouseList + L::MouseArea::size;
         m.image.set32(row + L::MouseArea::box + L::Box::x, 0x80000000);
         m.image.set32(row + L::MouseArea::box + L::Box::width, 0x7FFFFFFF);
         m.image.set32(row + L::MouseArea::box + L::Box::height, 0x80000000);
     },
     {}, "", ""},
    {"an icon claiming a billion states", Version::v610,
     [](SmallModule& m) { m.image.set32(m.icon + L::Icon::stateCount, 1000000000); }, {}, "", ""},
    {"control characters and quotes in the gauge name", Version::v610,
     [](SmallModule& m) { m.image.setPointer(m.header + L::GaugeHeader::name, m.image.string("a\"b\\c\n\x01\xff/../x")); },
     {}, "", ""},
};

// Each row is built with its tweak, harmed as a finished file, read, and printed in both formats.
// A row that names no error demands an empty one, so damage that the reader should get through
// cannot turn into a refusal unnoticed.
TEST(Inspect, DamagedFilesGiveAnErrorOrNameWhatCouldNotBeRead)
{
    for (const Damage& d : damages) {
        SCOPED_TRACE(d.why);
        SmallModule m = test_image::smallModule(d.version, d.tweak);
        // Calling an empty std::function throws, and the rows that work through tweak alone leave
        // harm empty.
        if (d.harm) d.harm(m.file, m);
        const gau::ModuleReport r = inspect(m.file);
        if (!d.error.empty()) {
            EXPECT_NE(r.error.find(d.error), std::string::npos) << r.error;
        } else {
            EXPECT_EQ(r.error, "");
        }
        if (!d.problem.empty()) {
            EXPECT_EQ(rankOf(r.problems, d.problem), d.rank) << gau::textReport(r);
        }
        if (d.gaugeRead) {
            EXPECT_EQ(r.gauges.size(), 1u);
        }
        expectPrintable(r);
        // Pictures are drawn only for files the reader did not refuse. The folder is cleared
        // first, so each row starts without the pictures of the one before.
        if (r.error.empty()) {
            const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "inspect-damaged";
            std::filesystem::remove_all(folder);
            for (const std::string& line : gau::writePictures(r, m.file, folder.string()).lines)
                EXPECT_EQ(line.rfind("wrote ", 0), 0u) << line;
        }
    }
}

// The damage table asks this fan-out only for the message about the limit. Here the fault in the
// shared leaf must be one problem with a count, not thousands of equal ones.
TEST(Inspect, AFaultRepeatedByADamagedTableIsSaidOnceWithItsCount)
{
    SmallModule m = test_image::smallModule(Version::v610, [](SmallModule& s) { s.image.repeatFirstBitmap(6000); });
    const uint8_t header[12] = {40, 0, 0, 0, 40, 0, 0, 0, 30, 0, 0, 0};
    auto at = std::search(m.file.begin(), m.file.end(), std::begin(header), std::end(header));
    ASSERT_NE(at, m.file.end());
    *at = 7;
    const gau::ModuleReport r = inspect(m.file);
    const std::string fault = "bitmap 0x1000: bitmap header size 7 is not one of 12, 40, 108 or 124";
    size_t said = 0;
    // rfind from position 0 matches at the start of the text only, which lets the count follow the
    // fault. Each comparison adds 0 or 1.
    for (const gau::Problem& p : r.problems) said += p.text.rfind(fault, 0) == 0;
    EXPECT_EQ(said, 1u) << gau::textReport(r).substr(0, 3000);
    // Every entry of the tree counts towards the 4096: the type entry, then a
    // name and a language entry per leaf, so 0x1000 and 2043 of its repeats.
    EXPECT_EQ(rankOf(r.problems, fault + " (2044 times)"), gau::Rank::error) << gau::textReport(r);

    // The pictures stay within what Cairo can draw.
    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "inspect-fan-out";
    std::filesystem::remove_all(folder);
    const std::vector<std::string> log = gau::writePictures(r, m.file, folder.string()).lines;
    // Both names begin with the stem of test.gau, the name the inspect helper passes on. The whole
    // log is compared, so a failed or additional picture shows as well.
    EXPECT_EQ(log, (std::vector<std::string>{"wrote " + (folder / "test-bitmaps.png").string(),
                                              "wrote " + (folder / "test-test.gauge-areas.png").string()}));
}

TEST(Inspect, ALoopIsReportedAndTheRestOfTheTreeStillRead)
{
    const gau::ModuleReport r = inspect(test_image::smallModule(Version::v610, [](SmallModule& m) {
        m.image.setPointer(m.needle + L::ElementHeader::children, m.rootChildren);
    }).file);
    ASSERT_TRUE(r.gauges.size() == 1 && r.gauges[0].root);
    const gau::Element& root = *r.gauges[0].root;
    ASSERT_EQ(root.children.size(), 1u);
    ASSERT_EQ(root.children[0].children.size(), 1u);
    EXPECT_TRUE(root.children[0].children[0].children.empty()) << "the way back up is not followed";
    // The needle's own fields are still read although its children list is at fault.
    EXPECT_EQ(root.children[0].children[0].needle->scale.size(), 3u);
}

// The uncut module gives neither an error nor a problem, so a cut that yields neither would mean
// that missing bytes went unnoticed.
TEST(Inspect, EveryTruncationGivesAnErrorOrAReport)
{
    const SmallModule m = test_image::smallModule(Version::v610);
    const uint32_t dataEnd = ImageBuilder::fileOffset(m.linkage) + 64;
    // Each length up to 0x400 is tried, where the headers lie. After that the step is 7, which is
    // odd, so the cuts still fall on every position within a 4-byte word.
    for (size_t cut = 0; cut < m.file.size(); cut += cut < 0x400 ? 1 : 7) {
        SCOPED_TRACE(cut);
        const std::vector<uint8_t> part(m.file.begin(), m.file.begin() + cut);
        const gau::ModuleReport r = inspect(part);
        EXPECT_TRUE(!r.error.empty() || !r.problems.empty()) << "a cut file never reads as whole";
        // The DOS header is 64 bytes long and its last word, at 0x3C, gives the place of the PE
        // header. A shorter file has to be refused.
        if (cut < 0x40) {
            EXPECT_NE(r.error, "");
        }
        // Past the records, the gauge is read whole; only resources are missing.
        if (cut > dataEnd + 0x200 && r.gauges.size() == 1) {
            EXPECT_TRUE(r.gauges[0].root.has_value());
        }
        // The results are dropped: what counts is that both formats can be made from a half-read
        // module.
        gau::textReport(r);
        gau::jsonReport(r);
    }
}

TEST(Inspect, HostileNamesAreEscapedInBothFormatsAndInPictureFileNames)
{
    SmallModule m = test_image::smallModule(Version::v610, [](SmallModule& s) {
        s.image.setPointer(s.header + L::GaugeHeader::name, s.image.string("../../etc/\"x\"\n"));
    });
    const gau::ModuleReport r = inspect(m.file);
    ASSERT_EQ(r.gauges.size(), 1u);
    EXPECT_NE(gau::textReport(r).find("gauge \"../../etc/\"x\"\\x0A\""), std::string::npos);
    EXPECT_NE(gau::jsonReport(r).find(R"("name": "../../etc/\"x\"\u000A")"), std::string::npos);
    // Each character gives one: the leading dot, the slashes, the quotes and the line break become
    // underscores, and the later dots stay. With no slash left, the name cannot lead out of the
    // folder.
    EXPECT_EQ(gau::safeFileName("../../etc/\"x\"\n"), "_._.._etc__x__");

    const std::filesystem::path folder = std::filesystem::path(testing::TempDir()) / "inspect-pictures";
    std::filesystem::remove_all(folder);
    const std::vector<std::string> log = gau::writePictures(r, m.file, folder.string()).lines;
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename().string());
    // directory_iterator promises no order. Once sorted, '_' (0x5F) comes before 'b' (0x62), hence
    // the order expected below.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"test-_._.._etc__x__-areas.png", "test-bitmaps.png"}));
}

TEST(Inspect, DecodesBitmapsBottomUpWithTheirPalette)
{
    const SmallModule m = test_image::smallModule(Version::v610);
    std::string why;
    // bitmapPicture is asked directly, without a report; the reason it gives in why is shown when
    // no picture comes back.
    const std::optional<gau::Picture> p = gau::bitmapPicture(gau::PeImage::parse(m.file), 0x1000, why);
    ASSERT_TRUE(p) << why;
    ASSERT_EQ(p->width, 40);
    ASSERT_EQ(p->height, 30);
    // The builder draws a black surround, a grey frame and a coloured field.
    struct Pixel {
        int x, y;
        uint32_t colour;
        const char* why;
    } pixels[] = {
        {0, 0, 0xFF000000, "see-through surround"},
        {1, 1, 0xFFA0A0A0, "frame, top row (the rows are stored bottom up)"},
        {5, 28, 0xFFA0A0A0, "frame, bottom row"},
        {5, 5, 0xFF0078C8, "field: palette entry 2 of bitmap 0x1000"},
    };
    for (const Pixel& px : pixels) {
        SCOPED_TRACE(px.why);
        // The pixels lie row by row from the top, 40 to a row, so {5, 28} is index 28 * 40 + 5 =
        // 1125. The top byte is 0xFF in all four colours, the see-through surround included.
        EXPECT_EQ(p->pixels[size_t(px.y) * 40 + size_t(px.x)], px.colour);
    }
}

} // namespace
