// Writing a panel file back: unchanged bytes for an unchanged file, and each
// edit on files of the styles builders write changing exactly the bytes it
// should, the rest of the line and of the file as they stood.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "panel_config.h"
#include "panel_writer.h"

namespace {

// Panel files in the styles the writer must keep.
const std::string crlfTabs = "[Window Titles]\r\n"
                             "Window00=Main panel\r\n"
                             "\r\n"
                             "[Window00]\r\n"
                             "file=main.bmp\r\n"
                             "size_mm=1024,768\r\n"
                             "position=7\r\n"
                             "visible=1\r\n"
                             "\tgauge00=Intake.Warm!intake.warm,\t500,\t300,\t87,\t95\r\n"
                             "\tgauge01=ORV_Tachometer!ORV_Tachometer,\t10,\t10\r\n";

const std::string lfComments = "// Main panel, drawn for 1024 wide screens\n"
                               "[Window00]\n"
                               "; the background\n"
                               "file_1024=main_1024.bmp\n"
                               "size_mm = 1024\n"
                               "\n"
                               "// engine\n"
                               "gauge00 = ORV_Tachometer!ORV_Tachometer, 10, 10, 120, 120\n"
                               "//gauge01=Old!gauge, 1, 2\n"
                               "gauge02 = ORV_OilPressure!ORV_OilPressure, 140, 10\n"
                               "\n"
                               "[Window01]\n"
                               "visible=0\n";

// Bytes above 0x7F that are not valid UTF-8, so a writer that decoded and encoded the text again
// would change them. A hex escape in a C++ literal runs on for as long as hex digits follow: the
// letters after the escapes here are t, g and r, where an a to f would be swallowed into the byte.
const std::string latin1 = "[Window00]\r\n"
                           "ident=Tableau de bord \xE9t\xE9\r\n"
                           "gauge00=Altim\xE8tre!alt, 1, 2 // r\xE9gl\xE9 \xE0 la main\r\n";

// The mark stands directly before the '[' of the first section, so an edit of Window00 finds its
// section only if the mark is set aside before the header is matched. The fields have no blanks
// after their commas, unlike those of most other texts here.
const std::string bom = "\xEF\xBB\xBF[Window00]\n"
                        "ident=Z\xC3\xBCrich\n"
                        "size_mm=640,480\n"
                        "gauge00=A!b,1,2\n";

// The two gauge lines differ in separator, one blank against two, so an added gauge shows which
// line it copied: \"A!b,  0,  0\" has the two blanks of gauge01, the last gauge line. Both lines
// carry fields beyond x, y, width and height that a move must leave alone.
const std::string sixth = "[Window00]\r\n"
                          "gauge00=ORV_Clock!ORV_Clock, 10, 20, 60, 60, 1, extra\r\n"
                          "gauge01=X!y,  300,  20,  60,  60,  HIDDEN  // hidden at night\r\n";

// In gauge01 the width runs straight into the note: the number has to end at the slashes, and a
// height added later has to go between the 5 and the slashes, or it would become part of the note.
const std::string notes = "[Window00]\n"
                          "gauge00=A!b, 1, 2  // top left\n"
                          "gauge01=C!d,3,4,5// no blank\n";

// Three lines, the last with no end. A line added after it has to give the old last line a CR
// first, or the two would run together into one.
const std::string crOnly = "[Window00]\rsize_mm=640\rgauge00=A!b, 1, 2";

// The round trip is the ground for the edit tests: if splitting a text into lines and joining them
// lost a byte, an edit could not leave the rest of the file as it stood.
TEST(PanelWriter, GivesBackTheBytesItRead)
{
    // The row with the NUL passes its length, because a std::string built from a bare literal
    // would stop at the NUL and the row would test nothing beyond it. Texts added with a NUL
    // inside need a length too.
    const struct {
        std::string text;
        const char* why;
    } rows[] = {
        {crlfTabs, "CR LF, tabs"},
        {lfComments, "LF, comments, blank lines"},
        {latin1, "Latin-1 bytes"},
        {bom, "a byte-order mark and UTF-8"},
        {sixth, "fields after the height"},
        {notes, "// notes on gauge lines"},
        {crOnly, "CR alone, no end on the last line"},
        {"", "an empty file"},
        {"\xEF\xBB\xBF", "a byte-order mark alone"},
        {"\r\r\n\n\r\n\r", "line ends alone, of every kind"},
        {"[Window00]\n\x1a", "the end-of-file mark"},
        {std::string("[Window00]\nident=a\0b\n", 20), "a NUL byte"},
        {"\xEF\xBB\xBF\xEF\xBB\xBF[Window00]\n", "a second byte-order mark, which is text"},
        {"  [Window00]  \n\t gauge00 = A!b , 1 , 2 \t\n   \n", "blanks around everything"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        // Both sides are std::string, so the comparison covers the full length, NUL bytes
        // included.
        EXPECT_EQ(bench::PanelText(row.text).bytes(), row.text);
    }
    const bench::PanelText cr(crOnly);
    // ASSERT rather than EXPECT: the checks below index up to lines()[2], which would be out of
    // bounds if a CR alone did not end a line.
    ASSERT_EQ(cr.lines().size(), 3u);
    // The text of a line comes without its end, which is held beside it. That is how lines with
    // different ends can live in one file and each be written back with its own.
    EXPECT_EQ(cr.lines()[1].text, "size_mm=640");
    EXPECT_EQ(cr.lines()[1].end, "\r");
    // An empty end marks a last line that the file leaves open, so nothing is appended when the
    // bytes are joined.
    EXPECT_EQ(cr.lines()[2].end, "");
    EXPECT_TRUE(bench::PanelText(bom).byteOrderMark());
}

// A text with one line changed: `from` replaced by `to`.
std::string with(const std::string& text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so `from` has to be long enough to pick out one place.
    // That is why callers include neighbouring text or the line end, as in
    // \"Tachometer,\\t10,\\t10\\r\". To take out a whole line, `from` includes its line end and
    // `to` is empty.
    const size_t at = text.find(from);
    // EXPECT, since a gtest ASSERT returns without a value and would not compile in a function
    // that returns a string. The check catches a row whose `from` no longer occurs after a sample
    // text is changed; the text then comes back unedited instead of substr throwing on npos.
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.substr(0, at) + to + text.substr(at + from.size());
}

// One case of the edit table: the edits are applied in order to `text`, each on the result of the
// one before, and `expected` is the whole file afterwards, not just the changed line. That way a
// stray change anywhere else in the file fails the row as well.
struct EditRow {
    std::string text;
    std::vector<const char*> edits;
    std::string expected;
    const char* why;
};

// Two tests share this table, one applying the edits directly and one through rewritePanel, so a
// row added here is run both ways and has to hold for both.
const std::vector<EditRow>& editRows()
{
    // Built on the first call, when the sample strings above are already initialized; a failure
    // inside with() is therefore reported once, under the test that calls first. Fields are filled
    // in place with their blanks: in \"A!b, , 300,,\" the values 5,6,7 turn \" \" into \" 5\", \"
    // 300\" into \" 6\" and the empty third field into \"7\", while the empty fourth keeps its
    // comma, giving \"A!b, 5, 6,7,\". An added gauge takes the highest number plus one at the
    // width of the last key, but at least two digits: Gauge009 leads to Gauge010, gauge7 to
    // gauge08.
    static const std::vector<EditRow> rows = {
        {crlfTabs, {"Window00:gauge01=20,30"},
         with(crlfTabs, "Tachometer,\t10,\t10\r", "Tachometer,\t20,\t30\r"), "a move keeps the tabs"},
        {crlfTabs, {"Window00:gauge00=1,2,3,4"},
         with(crlfTabs, "warm,\t500,\t300,\t87,\t95", "warm,\t1,\t2,\t3,\t4"), "a move and resize"},
        {crlfTabs, {"Window00:gauge00=1,2"},
         with(crlfTabs, "warm,\t500,\t300,\t87,\t95", "warm,\t1,\t2,\t87,\t95"), "a move keeps the size"},
        {crlfTabs, {"Window00:gauge01=20,30,40,50"},
         with(crlfTabs, "Tachometer,\t10,\t10\r", "Tachometer,\t20,\t30,\t40,\t50\r"),
         "a size given to a gauge of default size, after the separator the line uses"},
        {crlfTabs, {"window00 : GAUGE01 = 5,6"},
         with(crlfTabs, "Tachometer,\t10,\t10\r", "Tachometer,\t5,\t6\r"), "names any case; the key as written"},
        {crlfTabs, {"Window00:gauge=ORV_Clock!ORV_Clock,100,200"},
         crlfTabs + "\tgauge02=ORV_Clock!ORV_Clock,\t100,\t200\r\n",
         "an added gauge: the next number, the last gauge line's style, its default size"},
        {crlfTabs, {"Window00:gauge00=delete"},
         with(crlfTabs, "\tgauge00=Intake.Warm!intake.warm,\t500,\t300,\t87,\t95\r\n", ""), "a deleted gauge"},
        {crlfTabs, {"Window00:size_mm=800"}, with(crlfTabs, "size_mm=1024,768", "size_mm=800"),
         "a size without its height"},
        {crlfTabs, {"Window00:position=3", "Window00:visible=0"},
         with(with(crlfTabs, "position=7", "position=3"), "visible=1", "visible=0"), "position and visible"},
        {crlfTabs, {"Window00:background_color=16,16,16"},
         with(crlfTabs, "visible=1\r\n", "visible=1\r\nbackground_color=16,16,16\r\n"),
         "a setting the window lacks, after its settings and before its gauges"},
        {crlfTabs, {"Window00:file=night.bmp"}, with(crlfTabs, "file=main.bmp", "file=night.bmp"), "a background"},

        {lfComments, {"Window00:gauge=ORV_Clock!ORV_Clock"},
         with(lfComments, "140, 10\n", "140, 10\ngauge03 = ORV_Clock!ORV_Clock, 0, 0\n"),
         "added after the highest gauge number (a commented-out line counts for nothing), blanks around '='"},
        {lfComments, {"Window00:position=7"}, with(lfComments, "size_mm = 1024\n", "size_mm = 1024\nposition = 7\n"),
         "a setting after the last, before the blank line and the comment, blanks around '=' as there"},
        {lfComments, {"Window00:gauge02=5,6,7"},
         with(lfComments, "OilPressure, 140, 10\n", "OilPressure, 5, 6, 7\n"), "a width added"},
        {lfComments, {"Window01:gauge=A!b,1,2"}, lfComments + "gauge00=A!b, 1, 2\n",
         "the first gauge of a window, after its last entry"},
        {lfComments, {"Window01:size_mm=320,240"}, lfComments + "size_mm=320,240\n", "a setting added to a window"},
        {lfComments, {"Window00:gauge00=delete", "Window00:gauge02=delete"},
         with(with(lfComments, "gauge00 = ORV_Tachometer!ORV_Tachometer, 10, 10, 120, 120\n", ""),
              "gauge02 = ORV_OilPressure!ORV_OilPressure, 140, 10\n", ""),
         "every gauge deleted, the comments left"},

        {latin1, {"Window00:gauge00=10,20"},
         with(latin1, "Altim\xE8tre!alt, 1, 2 //", "Altim\xE8tre!alt, 10, 20 //"), "Latin-1 bytes kept"},
        {latin1, {"Window00:gauge=ORV_Clock!ORV_Clock,5,5"}, latin1 + "gauge01=ORV_Clock!ORV_Clock, 5, 5\r\n",
         "added after a line with a Latin-1 note"},
        {bom, {"Window00:size_mm=800,600"}, with(bom, "640,480", "800,600"), "the byte-order mark kept"},
        {bom, {"Window00:gauge00=delete"}, with(bom, "gauge00=A!b,1,2\n", ""), "the last line deleted"},

        {sixth, {"Window00:gauge00=11,21,61,61"}, with(sixth, "10, 20, 60, 60, 1", "11, 21, 61, 61, 1"),
         "fields after the height kept"},
        {sixth, {"Window00:gauge01=5,6"}, with(sixth, "300,  20,", "5,  6,"),
         "fields after the height and the note kept, two blanks"},
        {sixth, {"Window00:gauge=A!b"}, sixth + "gauge02=A!b,  0,  0\r\n", "the separators of the last gauge line"},

        {notes, {"Window00:gauge01=30,40,50,60"}, with(notes, "C!d,3,4,5//", "C!d,30,40,50,60//"),
         "a height added before a note without a blank"},
        {notes, {"Window00:gauge00=-100,-200"}, with(notes, "A!b, 1, 2  //", "A!b, -100, -200  //"),
         "the blanks before a note kept"},

        {crOnly, {"Window00:gauge=C!d,5,6"}, crOnly + "\rgauge01=C!d, 5, 6",
         "added after a last line without an end: CR as the file's, the new line without one"},
        {crOnly, {"Window00:gauge00=delete"}, "[Window00]\rsize_mm=640\r", "a last line without an end deleted"},
        {"[Window00]", {"Window00:visible=0"}, "[Window00]\r\nvisible=0", "a file without a line end gets CR LF"},

        {"[Window00]\ngauge00=\"A!b, 1, 2\"\n", {"Window00:gauge00=7,8"}, "[Window00]\ngauge00=\"A!b, 7, 8\"\n",
         "inside the quotes the reader takes off"},
        {"[Window00]\ngauge00=A!b,1,2\ngauge01=C!d,3,4\nGAUGE00=E!f,5,6\n", {"Window00:gauge00=delete"},
         "[Window00]\ngauge01=C!d,3,4\n", "a repeated key goes with the gauge, or the reader would read it instead"},
        {"[Window00]\ngauge00=A!b,1,2\n[window00]\ngauge00=C!d,3,4\n", {"Window00:gauge00=5,6"},
         "[Window00]\ngauge00=A!b,5,6\n[window00]\ngauge00=C!d,3,4\n", "the first of two sections of the name"},
        {"[Window00]\nposition= // pick one\n", {"Window00:position=3"}, "[Window00]\nposition= 3 // pick one\n",
         "an empty value before a note"},
        {"[Window00]\ngauge7=A!b,1,2\n", {"Window00:gauge=C!d"}, "[Window00]\ngauge7=A!b,1,2\ngauge08=C!d,0,0\n",
         "at least two digits"},
        {"[Window00]\n  Gauge009 =A!b ,1 ,2\n", {"Window00:gauge=C!d,3,4"},
         "[Window00]\n  Gauge009 =A!b ,1 ,2\n  Gauge010 =C!d ,3 ,4\n", "the key's case, digits and indentation"},
        {"[Vcockpit01]\r\nsize_mm=512,512\r\ntexture=$VC01\r\n", {"Vcockpit01:gauge=A!b,0,0,256"},
         "[Vcockpit01]\r\nsize_mm=512,512\r\ntexture=$VC01\r\ngauge00=A!b, 0, 0, 256\r\n", "a virtual cockpit"},
        {"[Window00]\nsize_mm=1024 , 768 // pixels\n", {"Window00:size_mm=800"}, "[Window00]\nsize_mm=800 // pixels\n",
         "the height and its blanks go, the note stays"},
        {"[Window00]\nbackground_color=0\n", {"Window00:background_color=1,2,3"},
         "[Window00]\nbackground_color=1,2,3\n", "a value the reader passed over replaced"},
        {"[Window00]\ngauge00=A!b, 10px, 20 ;left, 3.5, 40\t;tall,FO\n", {"Window00:gauge00=1,2,3,4"},
         "[Window00]\ngauge00=A!b, 1, 2 ;left, 3, 4\t;tall,FO\n",
         "a note after a blank, which the simulator passes over, kept; a number's other tail not; the parameter kept"},
        {"[Window00]\ngauge00=A!b, , 300,,\n", {"Window00:gauge00=5,6,7"}, "[Window00]\ngauge00=A!b, 5, 6,7,\n",
         "empty fields filled where they stand"},
        {"[Window00]\ngauge00=A!b\ngauge01=C!d, 500\n", {"Window00:gauge00=1,2", "Window00:gauge01=3,4"},
         "[Window00]\ngauge00=A!b,1,2\ngauge01=C!d, 3, 4\n", "lines of fewer fields, read as 0"},
        {"[Window00]\ngauge00=A!b,1,2,0,0\n", {"Window00:gauge00=5,6,10,0"}, "[Window00]\ngauge00=A!b,5,6,10,0\n",
         "a size of 0, no area"},
        {"[Window00]\ngauge00=broken\ngauge01=A!b,1,2\n", {"Window00:gauge00=delete"}, "[Window00]\ngauge01=A!b,1,2\n",
         "a line the reader passes over deleted"},
        {"[Window00]\n\tfile = old,name.bmp\t// night\n", {"Window00:file=new.bmp"},
         "[Window00]\n\tfile = new.bmp\t// night\n", "a bitmap's name, commas and all"},
    };
    return rows;
}

// Turns the written edits of a row into the structures the writer takes, in the same order. An
// edit that does not parse fails the running test but leaves its slot in the vector, so the sizes
// still match; the failure is an EXPECT because the function returns a value.
std::vector<bench::PanelEdit> parsed(const std::vector<const char*>& texts)
{
    std::vector<bench::PanelEdit> edits(texts.size());
    // parsePanelEdit hands back its error as text, empty on success, and fills the edit through
    // its second argument.
    for (size_t k = 0; k < texts.size(); ++k) EXPECT_EQ(bench::parsePanelEdit(texts[k], edits[k]), "") << texts[k];
    return edits;
}

TEST(PanelWriter, EditsChangeOnlyTheirLines)
{
    for (const EditRow& row : editRows()) {
        SCOPED_TRACE(row.why);
        // A fresh text for each row, so edits of one row cannot reach the next.
        bench::PanelText text(row.text);
        for (const bench::PanelEdit& edit : parsed(row.edits)) {
            const bench::PanelEditResult done = bench::applyPanelEdit(text, edit);
            // A refused edit ends the whole test here, later rows included, since the bytes
            // compared below would mean nothing without it.
            ASSERT_EQ(done.error, "") << edit.section << ":" << edit.key;
            // Lines count from 1. A deletion passes too, as applyPanelEdit reports the line where
            // the removed gauge stood.
            EXPECT_GT(done.line, 0);
        }
        EXPECT_EQ(text.bytes(), row.expected);
        // Matching bytes show only that the writer did what the row says; reading the result back
        // shows that the reader accepts it too.
        const bench::PanelRead read = bench::readPanelConfig(text.bytes());
        // The message is evaluated only when the check fails, so read.error is not dereferenced
        // when there is no error. The same holds for the check of r.error in the rewrite test.
        EXPECT_FALSE(read.error) << read.error->text;
    }
}

TEST(PanelWriter, ReportsTheLineAndKeyOfAnEdit)
{
    // The edits are built directly, without the parser. Designated initializers have to follow the
    // order in which PanelEdit declares its members, and members left out keep their defaults, so
    // the added gauge without numbers is one whose place is not given.
    const struct {
        std::string text;
        bench::PanelEdit edit;
        std::string key;
        int line;
        const char* why;
    } rows[] = {
        {crlfTabs, {.kind = bench::PanelEdit::place, .section = "Window00", .key = "gauge01", .numbers = {1, 2}},
         "gauge01", 10, "the line moved"},
        {crlfTabs, {.kind = bench::PanelEdit::add, .section = "Window00", .module = "A", .gauge = "b"}, "gauge02", 11,
         "the line added"},
        {lfComments, {.kind = bench::PanelEdit::remove, .section = "Window00", .key = "GAUGE02"}, "GAUGE02", 10,
         "the line removed, the key as asked"},
        {lfComments, {.kind = bench::PanelEdit::position, .section = "Window00", .numbers = {4}}, "position", 6,
         "a setting added"},
        {crOnly, {.kind = bench::PanelEdit::sizeMm, .section = "Window00", .numbers = {10, 20}}, "size_mm", 2,
         "lines counted at CR alone too"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        bench::PanelText text(row.text);
        const bench::PanelEditResult done = bench::applyPanelEdit(text, row.edit);
        EXPECT_EQ(done.error, "");
        // The key is the one asked for where the edit names one: GAUGE02 comes back in capitals
        // though the file has gauge02. For an added gauge it is the key the writer made up, here
        // gauge02 after gauge01.
        EXPECT_EQ(done.key, row.key);
        EXPECT_EQ(done.line, row.line);
    }
}

TEST(PanelWriter, ListsTheGaugeKeysInTheReadersOrder)
{
    // Keys are expected as the file spells them, so Gauge7 keeps its capital, while the section is
    // looked up in any case. A gauge with no place at all, such as C!d, still counts; one at 20000
    // does not, being past the limit of 16384.
    const struct {
        std::string text;
        const char* section;
        std::vector<std::string> keys;
        const char* why;
    } rows[] = {
        {crlfTabs, "window00", {"gauge00", "gauge01"}, "any case"},
        {lfComments, "Window00", {"gauge00", "gauge02"}, "a line commented out is no gauge"},
        {lfComments, "Window01", {}, "a window without gauges"},
        {"[Window00]\ngauge00=A!b,1,2\nGAUGE00=E!f,5,6\nGauge7=C!d,3,4\n", "Window00", {"gauge00", "Gauge7"},
         "a repeated key once, the first"},
        {"[Window00]\ngauge00=A!b,1,2\n[WINDOW00]\ngauge01=C!d,3,4\n", "Window00", {"gauge00"},
         "the first section of the name"},
        {"[Window00]\ngauge00=broken\ngauge01=A!b,20000,0\ngauge02=C!d\n", "Window00", {"gauge02"},
         "lines the reader passes over (no '!', a place beyond its limits) are no gauges"},
        {crlfTabs, "Window07", {}, "no such window"},
        {crlfTabs, "Window Titles", {}, "not a window"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const bench::PanelText text(row.text);
        EXPECT_EQ(bench::panelGaugeKeys(text, row.section), row.keys);
        // The same text goes through the reader on its own, so that the key list and the reader's
        // gauges cannot drift apart. Only the counts are compared; a section the reader has no
        // window for counts as 0.
        const bench::PanelRead read = bench::readPanelConfig(row.text);
        const bench::PanelWindow* w = bench::findPanelWindow(read.config, row.section);
        EXPECT_EQ(w ? w->gauges.size() : 0u, row.keys.size());
    }
}

TEST(PanelWriter, RefusesWhatItCannotWriteAndChangesNothing)
{
    // Each of these edits is well formed and gets through the parser; it is the writer that
    // refuses it, against the file or against the ranges. A gauge line that is there but passed
    // over by the reader gets an error with its line number, and a gauge that is not there gets
    // \"no gaugeNN\". The limits are tried one step outside: -16385 against 16384, 9 against 8, 2
    // against 1.
    const struct {
        std::string text;
        const char* edit;
        std::string error;
        const char* why;
    } rows[] = {
        {crlfTabs, "Window07:gauge00=1,2", "no section [Window07]", "a window that is not there"},
        {crlfTabs, "Window00:gauge09=1,2", "no gauge09 in [Window00]", "a gauge that is not there"},
        {crlfTabs, "Window00:gauge09=delete", "no gauge09 in [Window00]", "nothing to delete"},
        {lfComments, "Window00:gauge01=1,2", "no gauge01 in [Window00]", "a gauge line commented out is none"},
        {crlfTabs, "Window Titles:gauge=A!b", "[Window Titles] is not a window's section", "not a window"},
        {"[Window00]\ngauge00=broken\n", "Window00:gauge00=1,2", "line 2: gauge00 is a line the reader passes over",
         "a line without '!', which the reader passes over"},
        {"[Window00]\r\ngauge00=A!b,20000,0\r\n", "Window00:gauge00=1,2",
         "line 2: gauge00 is a line the reader passes over", "a place beyond the reader's limit"},
        {crlfTabs, "Window00:gauge00=1",
         "a gauge is placed at x,y[,width[,height]], x and y within 16384 of the origin, width and height from 0 "
         "(no area) to 16384, not \"1\"",
         "one number"},
        {crlfTabs, "Window00:gauge00=1,2,-1",
         "a gauge is placed at x,y[,width[,height]], x and y within 16384 of the origin, width and height from 0 "
         "(no area) to 16384, not \"1,2,-1\"",
         "a width below 0"},
        {crlfTabs, "Window00:gauge00=-16385,0",
         "a gauge is placed at x,y[,width[,height]], x and y within 16384 of the origin, width and height from 0 "
         "(no area) to 16384, not \"-16385,0\"",
         "too far out"},
        {crlfTabs, "Window00:gauge00=1,2,3,4,5",
         "a gauge is placed at x,y[,width[,height]], x and y within 16384 of the origin, width and height from 0 "
         "(no area) to 16384, not \"1,2,3,4,5\"",
         "five numbers"},
        {crlfTabs, "Window00:size_mm=0", "size_mm is width[,height], from 1 to 16384, not \"0\"", "no width"},
        {crlfTabs, "Window00:position=9", "position is 0 to 8, not \"9\"", "beyond the anchors"},
        {crlfTabs, "Window00:visible=2", "visible is 0 or 1, not \"2\"", "visible"},
        {crlfTabs, "Window00:background_color=1,2",
         "background_color is r,g,b, each from 0 to 255, not \"1,2\"", "two of three"},
        {crlfTabs, "Window00:gauge=A!b//c,1,2", "the gauge \"b//c\" would not read back as written", "a note mark"},
        {crlfTabs, "Window00:file=", "the bitmap \"\" would not read back as written", "no bitmap"},
        {crlfTabs, "Window00:file=\"x.bmp\"", "the bitmap \"\"x.bmp\"\" would not read back as written",
         "quotes the reader takes off"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        bench::PanelText text(row.text);
        bench::PanelEdit edit;
        // Has to succeed, or the refusal checked next would come from an empty edit and not from
        // the one in the row.
        ASSERT_EQ(bench::parsePanelEdit(row.edit, edit), "");
        EXPECT_EQ(bench::applyPanelEdit(text, edit).error, row.error);
        // A refusal must leave the text untouched, so whatever can fail has to be checked before
        // the first line is changed.
        EXPECT_EQ(text.bytes(), row.text);
    }
}

TEST(PanelWriter, ReadsEditsWrittenAsText)
{
    // Faults of form, found without looking at a file: a missing section or key, a key that cannot
    // be set, values that are not whole numbers. Ranges are not judged here, which is why
    // position=9 parses in the test above while position=1.5 stops here.
    const struct {
        const char* text;
        std::string error;
        const char* why;
    } rows[] = {
        {"Window00", "an edit is Window00:key=value, not \"Window00\"", "no key"},
        {"gauge03=1,2", "an edit is Window00:key=value, not \"gauge03=1,2\"", "no section"},
        {":gauge03=1,2", "an edit is Window00:key=value, not \":gauge03=1,2\"", "an empty section"},
        {"Window00:gauge03=a,b", "a gauge's placement takes whole numbers, not \"a,b\"", "not numbers"},
        {"Window00:gauge03=", "a gauge's placement takes whole numbers, not \"\"", "nothing"},
        {"Window00:gauge=Clock", "an added gauge is Module!gauge[,x,y[,width[,height]]], not \"Clock\"", "no '!'"},
        {"Window00:ident=MAIN",
         "an edit sets gaugeNN, gauge, size_mm, position, visible, background_color or file, not \"ident\"",
         "a key the writer does not set"},
        {"Window00:position=1.5", "position takes whole numbers, not \"1.5\"", "a fraction"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        bench::PanelEdit edit;
        EXPECT_EQ(bench::parsePanelEdit(row.text, edit), row.error);
    }
    bench::PanelEdit edit;
    // Blanks around the section, the key, the '!' and the numbers are dropped, so names typed
    // loosely still match.
    ASSERT_EQ(bench::parsePanelEdit(" Vcockpit01 : gauge = ORV_Clock ! ORV_Clock , 1 , 2 ", edit), "");
    EXPECT_EQ(edit.kind, bench::PanelEdit::add);
    EXPECT_EQ(edit.section, "Vcockpit01");
    EXPECT_EQ(edit.module, "ORV_Clock");
    EXPECT_EQ(edit.gauge, "ORV_Clock");
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(edit.numbers, (std::vector<int>{1, 2}));
    // The word delete is taken in any case, and the key stays as typed, which is where the
    // capitals in a reported key come from.
    ASSERT_EQ(bench::parsePanelEdit("Window00:GAUGE03=DELETE", edit), "");
    EXPECT_EQ(edit.kind, bench::PanelEdit::remove);
    EXPECT_EQ(edit.key, "GAUGE03");
    // Only the first '=' separates key from value; a later one belongs to the bitmap's name.
    ASSERT_EQ(bench::parsePanelEdit("Window00:file=a=b.bmp", edit), "");
    EXPECT_EQ(edit.file, "a=b.bmp");
}

TEST(PanelWriter, RefusesNamesThatWouldNotReadBack)
{
    // These edits skip the parser, which would trim \"A \" to \"A\" before the writer saw it. The
    // writer therefore has to check names itself, as callers can fill in a PanelEdit by hand. A
    // line end in a name is the worst case, since it would split one entry into two lines. In the
    // messages such bytes appear as escapes, so \"b\\\\x0D\" is a backslash and three characters,
    // not a CR. The number 2147483647 is the largest a 32-bit int holds, so highest plus one would
    // overflow.
    const struct {
        std::string text;
        bench::PanelEdit edit;
        std::string error;
        const char* why;
    } rows[] = {
        {"[Window00]\ngauge2147483647=A!b,1,2\n",
         {.kind = bench::PanelEdit::add, .section = "Window00", .module = "C", .gauge = "d"},
         "no gauge number is left after gauge2147483647", "the highest number taken"},
        {crlfTabs, {.kind = bench::PanelEdit::add, .section = "Window00", .module = "A ", .gauge = "b"},
         "the module \"A \" would not read back as written", "a blank the reader trims"},
        {crlfTabs, {.kind = bench::PanelEdit::add, .section = "Window00", .module = "A!", .gauge = "b"},
         "the module \"A!\" would not read back as written", "a '!' in the module"},
        {crlfTabs, {.kind = bench::PanelEdit::add, .section = "Window00", .module = "A", .gauge = "b,c"},
         "the gauge \"b,c\" would not read back as written", "a field separator"},
        {crlfTabs, {.kind = bench::PanelEdit::add, .section = "Window00", .module = "A", .gauge = "b\r"},
         "the gauge \"b\\x0D\" would not read back as written", "a line end"},
        {crlfTabs, {.kind = bench::PanelEdit::backgroundFile, .section = "Window00", .file = "a\nb.bmp"},
         "the bitmap \"a\\x0Ab.bmp\" would not read back as written", "a line end in a bitmap's name"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        bench::PanelText text(row.text);
        EXPECT_EQ(bench::applyPanelEdit(text, row.edit).error, row.error);
        EXPECT_EQ(text.bytes(), row.text);
    }
}

TEST(PanelWriter, RewritesOnlyWhatReadsToTheEditedLayout)
{
    // Every row of the edit table through the checked rewrite: the same
    // bytes, the reader's layout of them the layout the edits ask for.
    for (const EditRow& row : editRows()) {
        SCOPED_TRACE(row.why);
        const std::vector<bench::PanelEdit> edits = parsed(row.edits);
        const bench::PanelRewrite r = bench::rewritePanel(row.text, edits);
        EXPECT_FALSE(r.error) << r.error->text;
        EXPECT_EQ(r.bytes, row.expected);
        EXPECT_EQ(r.done.size(), edits.size());
        // With no edits the rewrite gives back the bytes it was given, whatever the style of the
        // file.
        EXPECT_EQ(bench::rewritePanel(row.text, {}).bytes, row.text);
    }
    // The line tells the two kinds of error apart: a file the reader refuses carries the line of
    // the fault, an edit that does not apply carries 0. The file is read before any edit, so
    // size_mm=10 cannot repair a size_mm of 16385.
    const struct {
        std::string text;
        std::vector<const char*> edits;
        int line;
        std::string error;
        const char* why;
    } rows[] = {
        {"[Window00]\nsize_mm=16385\n", {}, 2, "size_mm sides are at most 16384, a limit of the bench, not \"16385\"",
         "a file the reader refuses is not written"},
        {"[Window00]\nsize_mm=16385\n", {"Window00:size_mm=10"}, 2,
         "size_mm sides are at most 16384, a limit of the bench, not \"16385\"", "nor edited"},
        {crlfTabs, {"Window00:gauge01=1,2", "Window00:gauge09=delete"}, 0, "no gauge09 in [Window00]",
         "one edit that does not apply stops them all"},
        {crlfTabs, {"Window00:gauge00=delete", "Window00:gauge00=1,2"}, 0, "no gauge00 in [Window00]",
         "edits in turn: a deleted gauge is gone"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        const std::vector<bench::PanelEdit> edits = parsed(row.edits);
        const bench::PanelRewrite r = bench::rewritePanel(row.text, edits);
        // Has to stop the test when there is no error, because the next two lines dereference it.
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->line, row.line);
        EXPECT_EQ(r.error->text, row.error);
        // Nothing of a failed rewrite is handed out, not even the edits that did apply: in the
        // third row gauge01 could be moved, yet bytes and done are both empty.
        EXPECT_EQ(r.bytes, "");
        EXPECT_TRUE(r.done.empty());
    }
}

TEST(PanelWriter, GivesEachEditsLineInTheFileWritten)
{
    const std::vector<bench::PanelEdit> edits =
        parsed({"Window00:gauge01=1,2", "Window00:background_color=1,2,3", "Window00:gauge00=delete"});
    const bench::PanelRewrite r = bench::rewritePanel(crlfTabs, edits);
    ASSERT_FALSE(r.error);
    ASSERT_EQ(r.done.size(), 3u);
    // A line added before gauge01 and one deleted before it: still line 10.
    EXPECT_EQ(r.done[0].line, 10);
    EXPECT_EQ(r.done[1].line, 9);
    // A deleted gauge has no line in the finished file, so rewritePanel gives 0 where
    // applyPanelEdit gives the line it was removed from. The key is still filled in, so a caller
    // can say which gauge went.
    EXPECT_EQ(r.done[2].line, 0);
    EXPECT_EQ(r.done[2].key, "gauge00");
}

TEST(PanelWriter, RefusesAnEditTheReaderWouldNotRead)
{
    // 4096 gauges, the reader's most: one more would not read.
    std::string text = "[Window00]\n";
    for (int k = 0; k < bench::maxPanelGauges; ++k) text += "gauge" + std::to_string(k) + "=A!b,0,0\n";
    bench::PanelEdit add;
    ASSERT_EQ(bench::parsePanelEdit("Window00:gauge=C!d", add), "");
    // The edit itself is sound and the file reads before it; only reading the result shows the
    // fault. The error is the reader's own message behind a prefix that says it concerns the
    // edited file.
    const bench::PanelRewrite r = bench::rewritePanel(text, {add});
    ASSERT_TRUE(r.error);
    EXPECT_EQ(r.error->text,
              "the edited file would not read: line 4098: more than 4096 gauges in the panel, a limit of the bench");
    EXPECT_EQ(r.bytes, "");
}

} // namespace
