// Modules built otherwise than this project builds them, that work in the
// simulator all the same: an element list that the root alone fills, header
// versions the inspector does not know, mouse-area rows of kinds it does not
// know, boxes reaching past the background. The report reads what the
// simulator reads, names what it does not know for what it is, ranks every
// problem, and calls none of these modules broken.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "format.h"
#include "image_builder.h"
#include "inspect.h"
#include "json_check.h"
#include "layout32.h"
#include "report_checks.h"

namespace {

namespace L = layout32;
using report_checks::anyHolds;
using report_checks::inspect;
using test_image::SmallModule;
using test_image::Version;

// Every text of the report that speaks about the file: notes and problems.
std::vector<std::string> said(const gau::ModuleReport& r)
{
    // Starts from a copy of the notes, so the report stays as it is and the notes come first. The
    // ranks are lost in the result; use errors or rankOf where they matter.
    std::vector<std::string> texts = r.notes;
    for (const gau::Problem& p : r.problems) texts.push_back(p.text);
    return texts;
}

// Counts only problems of rank error, each comparison adding 0 or 1. It serves tests in which
// notes are expected but nothing may be called broken.
size_t errors(const gau::ModuleReport& r)
{
    size_t n = 0;
    for (const gau::Problem& p : r.problems) n += p.rank == gau::Rank::error;
    return n;
}

// The header's element list replaced by the root's pointer and then `after`
// bytes written by `follow`, with no null word unless `follow` writes one.
std::function<void(SmallModule&)> rootThen(uint32_t after, std::function<void(SmallModule&, uint32_t)> follow)
{
    // Both arguments are captured by value, because the function returned is kept in a table and
    // called later, when the arguments of rootThen are gone.
    return [after, follow](SmallModule& m) {
        // Room for the root's word and for what follow writes. follow gets the address just behind
        // the root, and pointing the header at the new list takes the builder's own list out of
        // use.
        const uint32_t list = m.image.reserve(4 + after, 4);
        m.image.setPointer(list, m.root);
        follow(m, list + 4);
        m.image.setPointer(m.header + L::GaugeHeader::elements, list);
    };
}

// Only the first entry matters to the host, so whatever follows it may lead to a note but not to a
// problem. A note can tell two things: how many entries there are, and that no null word ended
// them.
TEST(WorkingModules, TheElementListIsReadAsFarAsTheHostReadsIt)
{
    struct Case {
        const char*                       why;
        std::function<void(SmallModule&)> tweak;
        // The leading entries that read as elements, the root included. Counting stops at the
        // first word that is not one, even if it is a good address of something else, such as a
        // name.
        uint32_t                          listLength;
        std::string                       note; // part of a note, or empty for none about the list
    };
    // The strings are given a length of 6 to keep the zero after Debug, at which a plain
    // conversion from the literal would stop. The letters D, e, b, u are the bytes 44 65 62 75,
    // which a little-endian read gives as 0x75626544. Where 8 bytes are asked for and only a
    // pointer is written, the second word stays as the null word.
    const Case cases[] = {
        {"the root, then the next gauge's name (\"Debu\" read as a word is 0x75626544)",
         rootThen(12, [](SmallModule& m, uint32_t at) { m.image.setBytes(at, std::string("Debug\0", 6)); }), 1,
         "the element list is not ended after the root: later words not read"},
        {"the root, then a small number",
         rootThen(4, [](SmallModule& m, uint32_t at) { m.image.set32(at, 2); }), 1,
         "the element list is not ended after the root: later words not read"},
        {"the root, then a valid element and the null word",
         rootThen(8, [](SmallModule& m, uint32_t at) { m.image.setPointer(at, m.needle); }), 2,
         "the element list holds 2 entries; only the first, the root, is read"},
        {"the root, then a valid element and a name",
         rootThen(12,
                  [](SmallModule& m, uint32_t at) {
                      // The good element comes first and the name 4 bytes later, so the count has
                      // to reach 2 before the reader meets a word that is no element.
                      m.image.setPointer(at, m.needle);
                      m.image.setBytes(at + 4, std::string("Debug\0", 6));
                  }),
         2, "the element list is not ended after its 2 entries: later words not read"},
        {"the root, then the address of a name (a moved word, but no element)",
         rootThen(4, [](SmallModule& m, uint32_t at) { m.image.setPointer(at, m.name); }), 1,
         "the element list is not ended after the root"},
        {"the root and the null word, as the project builds it", {}, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const gau::ModuleReport r = inspect(test_image::smallModule(Version::v610, c.tweak).file);
        ASSERT_EQ(r.gauges.size(), 1u);
        const gau::Gauge& g = r.gauges[0];
        EXPECT_EQ(r.problems, std::vector<gau::Problem>{}) << "a list the host reads whole is no fault";
        EXPECT_EQ(g.elementListLength, c.listLength);
        ASSERT_TRUE(g.root);
        EXPECT_EQ(g.root->kind, 0u);
        // Some rows list the needle a second time behind the root. It must not be added to the
        // tree, where it stays the icon's child.
        ASSERT_EQ(g.root->children.size(), 1u) << "the root's own tree is read whole";
        EXPECT_EQ(g.root->children[0].children.size(), 1u);
        // A properly ended list of one entry must not be mentioned at all, so the search is for
        // the bare words and not for one particular note.
        if (c.note.empty()) {
            EXPECT_FALSE(anyHolds(r.notes, "element list")) << gau::textReport(r);
        } else {
            EXPECT_TRUE(anyHolds(r.notes, c.note)) << gau::textReport(r);
        }
    }
}

// The counterpart of the test above: what is forgiven after the root is not forgiven in its place.
// The gauge stays in the report, with its root empty and an error that says why.
TEST(WorkingModules, TheRootItselfIsStillRequired)
{
    struct Case {
        const char*                       why;
        std::function<void(SmallModule&)> tweak;
        std::string                       problem;
    };
    const Case cases[] = {
        {"a list whose first word is a small number",
         [](SmallModule& m) {
             const uint32_t list = m.image.reserve(8, 4);
             // Written with set32, so the word has no relocation, and as an address 2 lies far
             // below the image.
             m.image.set32(list, 2);
             m.image.setPointer(m.header + L::GaugeHeader::elements, list);
         },
         "element list entry 0: the address stored at rva"},
        {"an empty list",
         [](SmallModule& m) { m.image.setPointer(m.header + L::GaugeHeader::elements, m.image.pointerList({})); },
         "the element list is empty: the gauge has no root"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const gau::ModuleReport r = inspect(test_image::smallModule(Version::v610, c.tweak).file);
        ASSERT_EQ(r.gauges.size(), 1u);
        EXPECT_FALSE(r.gauges[0].root);
        // Each problem that holds the text must be an error, and the flag demands that there is at
        // least one. Without it, a report that said nothing would pass the loop unnoticed.
        bool found = false;
        for (const gau::Problem& p : r.problems) {
            if (p.text.find(c.problem) == std::string::npos) continue;
            found = true;
            EXPECT_EQ(p.rank, gau::Rank::error) << "the host hands the first word on as the root";
        }
        EXPECT_TRUE(found) << gau::textReport(r);
    }
}

// The root is normally the image that gives the gauge its size. Another kind is unusual but works,
// so it must give a note and no error.
TEST(WorkingModules, ARootOfAnotherKindIsANote)
{
    struct Case {
        // A function and not an address, because one case takes an element the builder has already
        // made and the other has to build its own.
        std::function<uint32_t(SmallModule&)> root; // the element the header's list names
        std::string                            note;
        bool                                   sized;
        const char*                            why;
    };
    const Case cases[] = {
        {[](SmallModule& m) { return m.icon; }, "the root element is of kind Icon, not a StaticImage", true,
         "an icon root: its bitmap gives the size"},
        {[](SmallModule& m) {
             // The space runs up to and including the word at valueCallback, the last one needed.
             // Only the kind is set; the other fields stay as reserved.
             const uint32_t text = m.image.reserve(L::StringElement::valueCallback + 4);
             m.image.set32(text + L::ElementHeader::kind, 2);
             return text;
         },
         "the root element is of kind StringElement, not a StaticImage", false, "a text root, which shows no bitmap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const gau::ModuleReport r = inspect(test_image::smallModule(Version::v700, [&](SmallModule& m) {
            // c.root runs first and may reserve data, then the list is made from the address it
            // returns. The icon brings its needle along as a child when it becomes the root.
            m.image.setPointer(m.header + L::GaugeHeader::elements, m.image.pointerList({c.root(m)}));
        }).file);
        ASSERT_EQ(r.gauges.size(), 1u);
        EXPECT_EQ(errors(r), 0u) << gau::textReport(r);
        EXPECT_EQ(report_checks::rankOf(r.problems, c.note), gau::Rank::note) << gau::textReport(r);
        // The size comes from the root's bitmap, so a root that shows none leaves it empty, and
        // that alone is no error.
        EXPECT_EQ(r.gauges[0].backgroundSize.has_value(), c.sized);
    }
}

// An unknown version must not be read by the rules of a known one where the two could differ. The
// report therefore gives the shared fields, leaves the rest unread and says so in its notes.
TEST(WorkingModules, AnUnknownHeaderVersionIsReadByTheFieldsAllVersionsShare)
{
    struct Case {
        const char*     why;
        Version         shape;   // the records as this version of the builder lays them out
        uint32_t        version; // written into the header
        gau::AreaSource areas;
        bool            trailingCallbacksLaid; // the value callbacks sit at the records' ends
    };
    const Case cases[] = {
        {"800 over records laid out as 700's: the header names its mouse areas", Version::v700, 800,
         gau::AreaSource::header, true},
        {"900 over records laid out as 610's: install hands its mouse areas on", Version::v610, 900,
         gau::AreaSource::install, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const gau::ModuleReport r = inspect(test_image::smallModule(c.shape, [&](SmallModule& m) {
            // Only the version word is changed, so the records keep the shape of a known version.
            // That makes it plain what lies in the file and which parts of it the reader may
            // report.
            m.image.set32(m.header + L::GaugeHeader::version, c.version);
        }).file);
        ASSERT_EQ(r.gauges.size(), 1u);
        const gau::Gauge& g = r.gauges[0];
        EXPECT_EQ(g.version, c.version);
        EXPECT_EQ(r.problems, std::vector<gau::Problem>{}) << "a version not known is no fault of the module";
        const std::string v = std::to_string(c.version);
        EXPECT_TRUE(anyHolds(r.notes, "header version " + v + " is not one the inspector knows (610, 700)"))
            << gau::textReport(r);
        EXPECT_TRUE(anyHolds(r.notes, "not read: the eight words a version 700 header adds after the 22, anything a "
                                      "version " + v + " header adds, and the value callbacks"))
            << gau::textReport(r);
        // Goes through notes and problems alike. Listing 610 among the known versions is allowed;
        // treating the module as a 610 one is not.
        for (const std::string& t : said(r)) {
            SCOPED_TRACE(t);
            EXPECT_EQ(t.find("read as 610"), std::string::npos);
            EXPECT_EQ(t.find("version 610 header"), std::string::npos) << "no other version's rules";
            EXPECT_EQ(t.find("version 610 mouse areas"), std::string::npos) << "no other version's rules";
        }

        // The 22 words: name, routines, default size, the header's list and callback.
        EXPECT_EQ(g.name, "test.gauge");
        for (const gau::Callback& routine : g.routines) EXPECT_TRUE(routine.attached);
        EXPECT_EQ(g.defaultSize, 100u);
        // This callback is among the 22 shared words, so it is read in both cases, but only the
        // 700 shape has one set.
        EXPECT_EQ(g.gaugeCallback.attached, c.shape == Version::v700);
        EXPECT_EQ(g.areaSource, c.areas);
        EXPECT_EQ(g.mouseAreas.size(), 5u);
        // Asserted in one go because the references below go two levels down the tree, which would
        // be undefined if a level were missing.
        ASSERT_TRUE(g.root && g.root->children.size() == 1 && g.root->children[0].children.size() == 1);
        const gau::Element& icon = g.root->children[0];
        const gau::Element& needle = icon.children[0];
        EXPECT_EQ(icon.bindings[0].token, 335u);
        EXPECT_EQ(needle.needle->scale.size(), 3u);
        // A callback at a record's end is 700's place for it and is not read.
        EXPECT_EQ(icon.bindings[0].callback.attached, !c.trailingCallbacksLaid);
        // In the 800 case the callbacks lie at the ends of the records and must come out as not
        // attached. In the 900 case they sit in the inline slot, which is read although the
        // version is unknown.
        EXPECT_EQ(needle.bindings[0].callback.attached, !c.trailingCallbacksLaid);
        EXPECT_TRUE(test_image::isJson(gau::jsonReport(r)));
    }
}

TEST(WorkingModules, AGaugeOfAnUnknownVersionWithoutAListIsToldSoInItsOwnTerms)
{
    // No list the header names and none the scan finds: the parent row is gone.
    const gau::ModuleReport r = inspect(test_image::smallModule(Version::v610, [](SmallModule& m) {
        m.image.set32(m.header + L::GaugeHeader::version, 900);
        // Kind 7 takes the place of the parent's kind in row 0. install's code still holds the
        // address, but what it leads to no longer reads as a list, so neither that way nor the
        // scan gives the gauge its areas.
        m.image.set32(m.mouseList + L::MouseArea::areaKind, 7);
    }).file);
    ASSERT_EQ(r.gauges.size(), 1u);
    EXPECT_EQ(r.gauges[0].areaSource, gau::AreaSource::none);
    EXPECT_EQ(r.problems, std::vector<gau::Problem>{});
    EXPECT_TRUE(anyHolds(r.notes, "gauge \"test.gauge\": no mouse-area list found: the header names none, and the scan "
                                  "found none for this gauge"))
        << gau::textReport(r);
    EXPECT_TRUE(anyHolds(r.notes, "mouse-area lists that the headers do not name are found by scanning the data"));
    for (const std::string& t : said(r)) {
        // Texts about the header version are left out because they list the known versions, 610
        // among them. No other text may mention 610 for this gauge.
        if (t.find("header version") == std::string::npos) {
            EXPECT_EQ(t.find("610"), std::string::npos) << t;
        }
    }
}

TEST(WorkingModules, AMouseAreaRowOfAnUnknownKindIsNamedAndShownRaw)
{
    // Row 2 of the header's list (the key-event row) gets the kind; its
    // callback word points into uninitialised data, as a variable would.
    struct Case {
        const char* why;
        uint32_t    kind;
        std::string name;
    };
    const Case cases[] = {
        {"kind 4", 4, "kind 4, not known"},
        {"a kind far from any known", 0x51, "kind 81, not known"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Set inside the tweak, which runs before smallModule returns, and captured by reference
        // because the address is needed again for the expected words.
        uint32_t variable = 0, row = 0;
        const SmallModule m = test_image::smallModule(Version::v700, [&](SmallModule& s) {
            variable = s.image.reserveUninitialised(16);
            row = s.mouseList + 2 * L::MouseArea::size;
            s.image.set32(row + L::MouseArea::areaKind, c.kind);
            // In a row of a known kind this pointer would be an error, as the next test shows. In
            // an unknown kind the word may mean anything, so the report must pass no judgement on
            // it.
            s.image.setPointer(row + L::MouseArea::mouseCallback, variable);
            s.image.set32(row + L::MouseArea::hostWord, 0xDEADBEEF);
        });
        const gau::ModuleReport r = inspect(m.file);
        ASSERT_EQ(r.gauges.size(), 1u);
        const gau::Gauge& g = r.gauges[0];
        EXPECT_EQ(r.problems, std::vector<gau::Problem>{}) << "nothing is claimed about the row's words";
        ASSERT_EQ(g.mouseAreas.size(), 5u) << "the rows after it are read as before";
        const gau::MouseRow& unknown = g.mouseAreas[2];
        EXPECT_EQ(unknown.areaKind, c.kind);
        EXPECT_FALSE(unknown.callback.attached);
        // The row's eleven words in the order they are stored. 22, 2, 16 and 12 stand where a
        // known row has its box, and the callback's word is the bare address.
        const std::vector<uint32_t> words = {c.kind, 22, 2, 16, 12, 2, 0, 0x20200000, 0x1015C, variable, 0xDEADBEEF};
        EXPECT_EQ(unknown.words, words) << "the words as they stand";
        EXPECT_TRUE(anyHolds(r.notes, "row 2 (kind " + std::to_string(c.kind) + ") of a kind the inspector does not know"))
            << gau::textReport(r);

        const std::string text = gau::textReport(r);
        EXPECT_NE(text.find(c.name), std::string::npos) << text;
        // The same words in hexadecimal: 22 is 0x16, 16 is 0x10 and 12 is 0xC. The row's name
        // gives the kind in decimal, so the second case appears both as kind 81 and as the word
        // 0x51.
        EXPECT_NE(text.find("words " + gau::hex(c.kind) + " 0x16 0x2 0x10 0xC 0x2 0x0 0x20200000 0x1015C"), std::string::npos)
            << text;
        EXPECT_NE(text.find(gau::hex(variable) + " 0xDEADBEEF"), std::string::npos) << text;
        EXPECT_EQ(text.find(" ? "), std::string::npos);

        const std::string json = gau::jsonReport(r);
        EXPECT_TRUE(test_image::isJson(json));
        const size_t at = json.find("\"kind\": \"" + c.name + "\"");
        ASSERT_NE(at, std::string::npos) << json;
        // Takes the JSON from the kind up to the next closing brace. A box or callback key would
        // still be caught if its value were an object with a brace of its own, since the key
        // stands before that brace.
        const std::string rest = json.substr(at, json.find('}', at) - at);
        EXPECT_NE(rest.find("\"words\": ["), std::string::npos) << rest;
        EXPECT_EQ(rest.find("\"box\""), std::string::npos) << "no word is taken for a box";
        EXPECT_EQ(rest.find("\"callback\""), std::string::npos) << "no word is taken for an address";
    }
}

TEST(WorkingModules, AKnownRowPointingIntoUninitialisedDataIsStillAnError)
{
    // The same pointer in a child row is a callback the host would call.
    const gau::ModuleReport r = inspect(test_image::smallModule(Version::v700, [](SmallModule& s) {
        // Row 1 lies one row size into the list. The reserved bytes are at 0x10005000, as the
        // message shows: inside the image, but not in its code. setPointer adds the relocation, so
        // this stays the only fault.
        s.image.setPointer(s.mouseList + L::MouseArea::size + L::MouseArea::mouseCallback, s.image.reserveUninitialised(16));
    }).file);
    ASSERT_EQ(r.problems.size(), 1u) << gau::textReport(r);
    EXPECT_EQ(r.problems[0].rank, gau::Rank::error);
    EXPECT_NE(r.problems[0].text.find("row 1 callback: routine address 0x10005000 is not in the code"), std::string::npos)
        << r.problems[0].text;
}

TEST(WorkingModules, AreasReachingPastTheBackgroundAreNotesWithTheirSize)
{
    // The background is 40 x 30; row 1's box is moved and sized.
    struct Case {
        int32_t     x, y, width, height;
        std::string problem; // the text after "row 1: the box (...) ", or empty for none
        const char* why;
    };
    // On the right and at the bottom the overhang is the far edge less the side: 25 + 16 - 40 = 1,
    // 2 + 128 - 30 = 100, and for the last case 150 - 40 = 110 and 165 - 30 = 135. On the left and
    // at the top it is the coordinate without its sign. The texts also cover one pixel against
    // several.
    const Case cases[] = {
        {24, 2, 16, 12, "", "x + width reaches the width exactly: the box ends on the edge"},
        {25, 2, 16, 12, "overhangs the 40 x 30 background by 1 pixel on the right", "one pixel past the right edge"},
        {-2, -1, 16, 12, "overhangs the 40 x 30 background by 2 pixels on the left and 1 pixel at the top",
         "two sides at once, by a pixel or two"},
        {2, 2, 16, 128,
         "reaches past the 40 x 30 background by 100 pixels at the bottom; the part outside is never under the pointer",
         "a hundred pixels below the face"},
        {100, 85, 50, 80, "lies wholly off the 40 x 30 background, out to 110 pixels on the right and 135 pixels at the "
                          "bottom: the pointer never reaches it",
         "a box wholly off the face, as a declared but unreachable click"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const SmallModule m = test_image::smallModule(Version::v610, [&](SmallModule& s) {
            const uint32_t box = s.mouseList + L::MouseArea::size + L::MouseArea::box;
            // The cast keeps the bits of a negative coordinate, so -2 is stored as 0xFFFFFFFE and
            // reads back as -2.
            s.image.set32(box + L::Box::x, static_cast<uint32_t>(c.x));
            s.image.set32(box + L::Box::y, static_cast<uint32_t>(c.y));
            s.image.set32(box + L::Box::width, static_cast<uint32_t>(c.width));
            s.image.set32(box + L::Box::height, static_cast<uint32_t>(c.height));
        });
        const gau::ModuleReport r = inspect(m.file);
        EXPECT_EQ(errors(r), 0u) << "a box off the face does not stop the module";
        // A box that ends exactly on the edge must not even give a note, and then there is no text
        // to look for below.
        if (c.problem.empty()) {
            EXPECT_EQ(r.problems, std::vector<gau::Problem>{});
            continue;
        }
        const std::string box = std::to_string(c.x) + ", " + std::to_string(c.y) + ", " + std::to_string(c.width) +
                                ", " + std::to_string(c.height);
        // The whole list is compared, so the box gives one problem for all its sides together, and
        // the untouched rows give none.
        EXPECT_EQ(r.problems, (std::vector<gau::Problem>{
                                  {gau::Rank::note, "gauge \"test.gauge\" mouse areas row 1: the box (" + box + ") " +
                                                        c.problem}}));
        EXPECT_NE(gau::jsonReport(r).find("\"rank\": \"note\""), std::string::npos);
        EXPECT_NE(gau::textReport(r).find("  - note: gauge \"test.gauge\" mouse areas row 1"), std::string::npos);
    }
}

// Calls overhang directly, which also shows the exact numbers behind the texts of the test above.
TEST(WorkingModules, TheOverhangIsMeasuredOnEachSideWithoutOverflow)
{
    struct Case {
        gau::MouseRow      box;
        bool               off;
        // Sides a case does not name are expected to keep their defaults. Where off is false, this
        // value is not compared.
        gau::Overhang      expected;
        const char*        why;
    };
    // In the corner case 39 + 2 - 40 = 1 and 29 + 2 - 30 = 1. A left overhang of 2147483648 is one
    // more than an int32_t holds, so the sides need a wider type; that box ends at -2147483648 +
    // 2147483647 = -1, before column 0, and is wholly off. So is a box starting at 40, since the
    // last column is 39.
    const Case cases[] = {
        {{.x = 0, .y = 0, .width = 40, .height = 30}, false, {}, "the whole face"},
        {{.x = 39, .y = 29, .width = 2, .height = 2}, true, {.right = 1, .bottom = 1}, "a corner"},
        {{.x = INT32_MIN, .y = 0, .width = INT32_MAX, .height = 1}, true, {.left = 2147483648, .wholly = true},
         "the far ends of the integers: it ends at -1"},
        {{.x = 10, .y = 10, .width = -5, .height = 5}, false, {}, "a negative width covers nothing past x"},
        {{.x = 40, .y = 0, .width = 1, .height = 1}, true, {.right = 1, .wholly = true}, "starting at the width"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::optional<gau::Overhang> o = gau::overhang(c.box, {40, 30});
        ASSERT_EQ(o.has_value(), c.off);
        // No overhang means an empty optional, which must not be dereferenced; the assertion above
        // has already settled that it was expected.
        if (!o) continue;
        EXPECT_EQ(o->left, c.expected.left);
        EXPECT_EQ(o->top, c.expected.top);
        EXPECT_EQ(o->right, c.expected.right);
        EXPECT_EQ(o->bottom, c.expected.bottom);
        EXPECT_EQ(o->wholly, c.expected.wholly);
    }
}

} // namespace
