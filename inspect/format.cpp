/*
 * Writes a finished ModuleReport as text for a reader or as JSON for a program; nothing here reads
 * the module itself. textReport and jsonReport walk the report in much the same order, and each
 * hands the element tree to a recursive helper and the mouse areas to a table or array helper. The
 * text drops details that say nothing, such as zero offsets, while the JSON keeps raw numbers and
 * marks many absent things with null. Strings taken from the module pass through printable() on
 * the text side and quoted() on the JSON side. The JSON helpers share one Json writer, whose state
 * makes the order of their calls matter.
 */
#include "format.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "inspect.h"

namespace gau {

namespace {

std::string point(Point p) { return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")"; }

} // namespace

// Keeps printable ASCII and writes every other byte as \xNN, so a name from a module cannot break
// a line or send control codes to a terminal. The byte 0xE9 becomes \xE9.
std::string printable(const std::string& s)
{
    std::string out;
    // Unsigned matters: as a negative char, 0xE9 would be widened to 0xFFFFFFE9 and no longer fit
    // the two digits and the buffer.
    for (unsigned char c : s) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    return out;
}

namespace {

// Both reports use these names. The fallback carries the number, so an unfamiliar row can still be
// identified.
std::string areaKindName(uint32_t kind)
{
    switch (kind) {
    case 0: return "end of list";
    case 1: return "parent";
    case 2: return "child";
    case 3: return "end of parent";
    default: return "kind " + std::to_string(kind) + ", not known";
    }
}

// A row of a kind not known: its words, in the order they stand.
std::string rawWords(const MouseRow& m)
{
    std::string s = "words";
    for (uint32_t w : m.words) s += " " + hex(w);
    return s;
}

// The scale is optional and is written only when present; a scale of 0 that is present still
// shows.
std::string bindingText(const Binding& b)
{
    std::string s = b.role + " token " + std::to_string(b.token);
    if (b.scale) s += " scale " + number(*b.scale);
    if (b.callback.attached) s += ", callback";
    return s;
}

// Appends one element and then its children, two more spaces in for each level; the root stands at
// four. The first line collects the facts short enough to share it, and the text box, failures and
// needle scale follow on lines of their own.
void element(std::string& out, const Element& e, uint32_t version, int depth)
{
    const std::string indent(4 + 2 * depth, ' ');
    out += indent + kindName(e.kind);
    if (e.kind != 2) out += " " + hex(e.bitmapId);
    // The list is printed from its second entry on, so a single bitmap adds nothing. For kind 6
    // the extra one is labelled as the mask.
    if (e.bitmaps.size() > 1) {
        out += " (";
        for (size_t i = 1; i < e.bitmaps.size(); ++i) out += (i > 1 ? ", " : "") + hex(e.bitmaps[i]);
        out += e.kind == 6 ? " mask)" : ")";
    }
    out += " at " + point(e.position);
    // The same offset field is worded by kind. Kinds 1 and 6 print it even at (0, 0), where it is
    // still a real pivot or centre; for the others a zero offset is left out.
    if (e.kind == 1) out += " pivot " + point(e.offset);
    else if (e.kind == 6) out += " centre " + point(e.offset);
    else if (e.offset != Point{}) out += " offset " + point(e.offset);
    out += ", flags " + hex(e.imageFlags);
    if (e.instrumentFlags != 0) out += ", instrument flags " + hex(e.instrumentFlags);
    if (!e.ownedByGauge) out += ", belongs to another gauge";
    if (e.stateCount) out += ", " + std::to_string(*e.stateCount) + (*e.stateCount == 1 ? " state" : " states");
    for (const Binding& b : e.bindings) {
        // For kind 2, a binding with token 0 is left out unless its role is "text"; that one is
        // reduced to whether a callback is attached. The JSON lists every binding in full.
        if (e.kind == 2 && b.role != "text" && b.token == 0) continue;
        out += "; " + (e.kind == 2 && b.role == "text" ? std::string(b.callback.attached ? "text callback" : "no text callback")
                                                       : bindingText(b));
    }
    if (e.needle) {
        const NeedleFacts& n = *e.needle;
        out += "; extent " + point(n.extentPoint);
        out += n.maxDegreesPerTick != 0 ? "; at most " + std::to_string(n.maxDegreesPerTick) + " degrees per update" : "";
    }
    if (e.sprite) {
        out += "; texture scale " + number(e.sprite->textureScaleX) + " x " + number(e.sprite->textureScaleY) + ", extra " +
               std::to_string(e.sprite->textureExtra);
    }
    out += "\n";
    if (e.text) {
        const TextFacts& t = *e.text;
        out += indent + "  - text box " + std::to_string(t.width) + " x " + std::to_string(t.height) + ", " +
               std::to_string(t.characterCount) + " characters, colour " + hex(t.textColor) + " on " + hex(t.backColor) +
               ", highlight " + hex(t.highlightColor) + ", font \"" + printable(t.fontName) + "\" weight " +
               std::to_string(t.fontWeight) + " charset " + std::to_string(t.fontCharset) + ", format " + hex(t.textFlags) +
               "\n";
    }
    if (e.hasFailures) {
        out += indent + "  - failures:";
        for (const FailureRow& f : e.failures) out += " key " + std::to_string(f.key) + " action " + std::to_string(f.action) + ";";
        out += " end row action " + std::to_string(e.failureEndAction) + "\n";
    }
    // Entered for a table or for a row count without one, so that a count with nothing behind it
    // is reported and not passed over. The count printed is the declared one; the rows below it
    // are those held in `scale`.
    if (e.needle && (e.needle->hasScaleTable || e.needle->scaleRowCount != 0)) {
        const NeedleFacts& n = *e.needle;
        out += indent + "  - scale, " + std::to_string(n.scaleRowCount) + " rows (face point = value)";
        if (!n.hasScaleTable) out += ", but no table";
        for (size_t i = 0; i < n.scale.size(); ++i) {
            // Five rows of the scale to a line: indexes 0, 5, 10 and so on start a new one.
            out += i % 5 == 0 ? "\n" + indent + "      " : "  ";
            out += point(n.scale[i].point) + " = " + number(n.scale[i].value);
        }
        out += "\n";
    }
    for (const Element& c : e.children) element(out, c, version, depth + 1);
}

// Prints rows in columns. The widths in the heading's format and in the row format further down
// must stay equal, or the columns drift apart; row numbers count from 0.
void areaTable(std::string& out, const std::vector<MouseRow>& rows, const std::string& indent)
{
    char line[256];
    std::snprintf(line, sizeof line, "%s%-4s %-14s %-20s %-7s %-7s %-11s %s\n", indent.c_str(), "row", "kind",
                  "box x, y, w, h", "cursor", "help", "flags", "responds with");
    out += line;
    for (size_t i = 0; i < rows.size(); ++i) {
        const MouseRow& m = rows[i];
        // The named fields of such a row mean nothing certain, so its raw words take the place of
        // the columns.
        if (!knownAreaKind(m.areaKind)) {
            std::snprintf(line, sizeof line, "%s%-4zu %-20s %s\n", indent.c_str(), i, areaKindName(m.areaKind).c_str(),
                          rawWords(m).c_str());
            out += line;
            continue;
        }
        const std::string box = std::to_string(m.x) + ", " + std::to_string(m.y) + ", " + std::to_string(m.width) + ", " +
                                std::to_string(m.height);
        // The temporary strings behind these c_str() calls live until the whole statement ends, so
        // the pointers hold during the call; moved into a pointer variable beforehand, they would
        // dangle. Only kind 2 gets an entry under "responds with".
        std::snprintf(line, sizeof line, "%s%-4zu %-14s %-20s %-7d %-7s %-11s %s%s\n", indent.c_str(), i,
                      areaKindName(m.areaKind).c_str(), box.c_str(), m.cursor, hex(m.helpId).c_str(), hex(m.mouseFlags).c_str(),
                      m.areaKind == 2 ? respondsWith(m).c_str() : "",
                      m.hostWord != 0 ? (" (host word " + hex(m.hostWord) + ")").c_str() : "");
        out += line;
    }
}

// --- JSON ------------------------------------------------------------------

// Text as a JSON string: valid UTF-8 passes, any other byte becomes the
// character of the same number.
std::string quoted(const std::string& s)
{
    std::string out = "\"";
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A quote or backslash would end the string or start an escape, so each takes a backslash
        // in front.
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04X", c);
            out += esc;
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            const size_t length = c >= 0xF0 && c < 0xF5 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 0;
            // The length is tested before any following byte is read, so a sequence cut off by the
            // end of the string is not read past it. Each following byte must have 10 as its top
            // two bits.
            bool valid = length != 0 && i + length <= s.size();
            for (size_t k = 1; valid && k < length; ++k) valid = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (valid) {
                out.append(s, i, length);
                // The loop's own ++i accounts for the last byte: a sequence of 3 adds 2 here.
                i += length - 1;
            } else {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04X", c);
                out += esc;
            }
        }
    }
    return out + "\"";
}

// JSON has no numbers for NaN and the infinities, so they are written as strings; a reader of
// these fields must accept either form.
std::string jsonNumber(double v)
{
    if (std::isnan(v)) return "\"nan\"";
    if (std::isinf(v)) return v > 0 ? "\"inf\"" : "\"-inf\"";
    return number(v);
}

// Builds indented JSON in `out`, one item to a line. A single first_ serves every level without a
// stack: open() sets it for the new level, and close() clears it, because the level returned to
// now holds at least the container just closed. Callers must pair the brackets themselves and give
// a key before each value inside an object. For example open('{'), uint("a", 1), uint("b", 2),
// close('}') writes the brace, "a": 1 with a comma after it, "b": 2 and the closing brace on four
// lines.
class Json {
public:
    std::string out;

    void open(char bracket)
    {
        // The bracket goes out as a value, so it gets the comma and indent its place needs. That
        // must come first: value() can clear first_, and a greater depth would indent the bracket
        // as if it stood inside itself.
        value(std::string(1, bracket));
        ++depth_;
        first_ = true;
    }
    void close(char bracket)
    {
        // The depth falls before the line break, so the closing bracket lines up with the line
        // that opened it. An empty container also breaks here, its two brackets on separate lines.
        --depth_;
        newline();
        out += bracket;
        first_ = false;
    }
    void key(const std::string& k)
    {
        separate();
        out += quoted(k) + ": ";
        // Tells the next value() to stay on this line: the comma and indent were already written
        // for the key.
        pendingKey_ = true;
    }
    // Takes finished JSON and adds no quotes; strings must have gone through quoted(), as text()
    // does for its callers.
    void value(const std::string& raw)
    {
        if (!pendingKey_) separate();
        pendingKey_ = false;
        out += raw;
    }
    void field(const std::string& k, const std::string& raw)
    {
        key(k);
        value(raw);
    }
    void text(const std::string& k, const std::string& s) { field(k, quoted(s)); }
    void uint(const std::string& k, uint64_t v) { field(k, std::to_string(v)); }
    void sint(const std::string& k, int64_t v) { field(k, std::to_string(v)); }
    void flag(const std::string& k, bool v) { field(k, v ? "true" : "false"); }
    void real(const std::string& k, double v) { field(k, jsonNumber(v)); }

private:
    int depth_ = 0;
    bool first_ = true;
    bool pendingKey_ = false;

    void newline() { out += "\n" + std::string(2 * depth_, ' '); }
    void separate()
    {
        if (!first_) out += ",";
        // At depth 0 there is no line break, so the document begins with its bracket and not with
        // an empty line.
        if (depth_ > 0) newline();
        first_ = false;
    }
};

void jsonPoint(Json& j, const std::string& k, Point p)
{
    j.key(k);
    j.open('{');
    j.sint("x", p.x);
    j.sint("y", p.y);
    j.close('}');
}

// Writes the key in either case: null when nothing is attached, otherwise an object with the
// address.
void jsonCallback(Json& j, const std::string& k, const Callback& c)
{
    j.key(k);
    if (!c.attached) {
        j.value("null");
        return;
    }
    j.open('{');
    j.uint("rva", c.rva);
    j.close('}');
}

// Writes one element as an object and recurses for its children. It writes no key, so the caller
// must have written one or be inside an array. Some parts are always there, with `failures` null
// when absent; stateCount, needle, sprite and text have no key at all on elements without them.
void jsonElement(Json& j, const Element& e)
{
    j.open('{');
    j.text("kind", kindName(e.kind));
    j.uint("kindNumber", e.kind);
    j.uint("bitmapId", e.bitmapId);
    jsonPoint(j, "position", e.position);
    jsonPoint(j, "offset", e.offset);
    j.uint("imageFlags", e.imageFlags);
    j.uint("instrumentFlags", e.instrumentFlags);
    j.flag("ownedByGauge", e.ownedByGauge);
    j.key("bitmaps");
    j.open('[');
    for (uint32_t id : e.bitmaps) j.value(std::to_string(id));
    j.close(']');
    j.key("bindings");
    j.open('[');
    for (const Binding& b : e.bindings) {
        j.open('{');
        j.text("role", b.role);
        j.uint("token", b.token);
        if (b.scale) j.real("scale", *b.scale);
        jsonCallback(j, "callback", b.callback);
        j.close('}');
    }
    j.close(']');
    j.key("failures");
    // Null means no failure list; a list without rows still gives an object, with empty `rows` and
    // its end row action.
    if (!e.hasFailures) {
        j.value("null");
    } else {
        j.open('{');
        j.key("rows");
        j.open('[');
        for (const FailureRow& f : e.failures) {
            j.open('{');
            j.uint("key", f.key);
            j.uint("action", f.action);
            j.close('}');
        }
        j.close(']');
        j.uint("endRowAction", e.failureEndAction);
        j.close('}');
    }
    if (e.needle) {
        j.key("needle");
        j.open('{');
        jsonPoint(j, "extentPoint", e.needle->extentPoint);
        j.uint("scaleRowCount", e.needle->scaleRowCount);
        j.sint("maxDegreesPerTick", e.needle->maxDegreesPerTick);
        j.flag("hasScaleTable", e.needle->hasScaleTable);
        j.key("scale");
        j.open('[');
        for (const ScaleRow& r : e.needle->scale) {
            j.open('{');
            jsonPoint(j, "point", r.point);
            j.real("value", r.value);
            j.close('}');
        }
        j.close(']');
        j.close('}');
    }
    if (e.stateCount) j.uint("stateCount", *e.stateCount);
    if (e.sprite) {
        j.key("sprite");
        j.open('{');
        j.real("textureScaleX", e.sprite->textureScaleX);
        j.real("textureScaleY", e.sprite->textureScaleY);
        j.uint("textureExtra", e.sprite->textureExtra);
        j.close('}');
    }
    if (e.text) {
        const TextFacts& t = *e.text;
        j.key("text");
        j.open('{');
        j.sint("width", t.width);
        j.sint("height", t.height);
        j.uint("textColor", t.textColor);
        j.uint("backColor", t.backColor);
        j.uint("highlightColor", t.highlightColor);
        j.text("fontName", t.fontName);
        j.sint("fontWeight", t.fontWeight);
        j.uint("fontCharset", t.fontCharset);
        j.uint("textFlags", t.textFlags);
        j.uint("characterCount", t.characterCount);
        j.close('}');
    }
    j.key("children");
    j.open('[');
    for (const Element& c : e.children) jsonElement(j, c);
    j.close(']');
    j.close('}');
}

// Opens its own array, so it can follow a key, as for a gauge's areas, or stand inside another
// array, as for the lists without a gauge.
void jsonAreas(Json& j, const std::vector<MouseRow>& rows)
{
    j.open('[');
    for (const MouseRow& m : rows) {
        j.open('{');
        j.uint("areaKind", m.areaKind);
        j.text("kind", areaKindName(m.areaKind));
        // Such a row holds only its kind and raw words; box, cursor and the other keys are
        // missing, so a reader must look at the kind first.
        if (!knownAreaKind(m.areaKind)) {
            j.key("words");
            j.open('[');
            for (uint32_t w : m.words) j.value(std::to_string(w));
            j.close(']');
            j.close('}');
            continue;
        }
        j.key("box");
        j.open('{');
        j.sint("x", m.x);
        j.sint("y", m.y);
        j.sint("width", m.width);
        j.sint("height", m.height);
        j.close('}');
        j.sint("cursor", m.cursor);
        j.uint("helpId", m.helpId);
        j.uint("mouseFlags", m.mouseFlags);
        j.uint("keyEvent", m.keyEvent);
        jsonCallback(j, "callback", m.callback);
        j.uint("hostWord", m.hostWord);
        j.close('}');
    }
    j.close(']');
}

void jsonTexts(Json& j, const std::string& k, const std::vector<std::string>& texts)
{
    j.key(k);
    j.open('[');
    for (const std::string& t : texts) j.value(quoted(t));
    j.close(']');
}

// Indexed alongside Gauge::routines, so the order here must match the order there. In the JSON
// these names are also the keys. Both reports count to 7 on their own and have to change together
// with this list.
const char* const routineNames[] = {"query", "install", "initialize", "update", "generate", "draw", "kill"};

} // namespace

// Gives the shortest digits that read back as the same double, so 0.1 stays 0.1, and uses a point
// whatever the locale. That is what lets the JSON use it too.
std::string number(double value)
{
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    // to_chars writes no terminating zero, so the length comes from the end pointer. The longest
    // double takes 24 characters, within the 32 held.
    return std::string(text, result.ptr);
}

// Joins what is present: key, callback, both with " + " between them, or "nothing".
std::string respondsWith(const MouseRow& m)
{
    std::string s;
    if (m.keyEvent != 0) s = "key " + hex(m.keyEvent);
    if (m.callback.attached) s += s.empty() ? "callback" : " + callback";
    return s.empty() ? "nothing" : s;
}

std::string textReport(const ModuleReport& r)
{
    std::string out = r.file.empty() ? std::string("module") : printable(r.file);
    out += "\n";
    // A module that could not be inspected gets its name and the reason, and none of the sections
    // below.
    if (!r.error.empty()) return out + "  cannot be read: " + r.error + "\n";

    out += "  " + std::string(r.machine == 0x14C ? "32-bit x86 " : "32-bit (machine " + hex(r.machine) + ") ") +
           (r.dll ? "DLL" : "image, not a DLL") + ", image base " + hex(r.imageBase);
    if (r.dllCharacteristics & 0x40) out += ", dynamic base";
    if (r.dllCharacteristics & 0x100) out += ", NX compatible";
    out += "\n  sections:";
    for (const SectionInfo& s : r.sections) out += " " + printable(s.name) + " (" + std::to_string(s.rawSize) + " bytes)";
    out += "\n  exports:";
    for (const std::string& e : r.exports) out += " " + printable(e);
    out += r.exports.empty() ? " none\n" : "\n";
    out += "  imports:";
    for (const auto& [library, functions] : r.imports) {
        out += "\n    " + printable(library) + ":";
        for (const std::string& f : functions) out += " " + printable(f);
    }
    out += r.imports.empty() ? " none\n" : "\n";
    // Strings without a fixed file version still open this section, with "?" for the versions that
    // are missing.
    if (r.fileVersion || !r.versionStrings.empty()) {
        out += "  version: file " + r.fileVersion.value_or("?") + ", product " + r.productVersion.value_or("?") + "\n";
        for (const auto& [key, value] : r.versionStrings) {
            char line[512];
            std::snprintf(line, sizeof line, "    %-18s %s\n", printable(key).c_str(), printable(value).c_str());
            out += line;
        }
    } else {
        out += "  version: no version resource\n";
    }
    out += "  bitmaps (" + std::to_string(r.bitmaps.size()) + "):";
    for (size_t i = 0; i < r.bitmaps.size(); ++i) {
        const BitmapInfo& b = r.bitmaps[i];
        // Four bitmaps to a line, the first of each four starting it.
        out += i % 4 == 0 ? "\n    " : "   ";
        char cell[96];
        std::snprintf(cell, sizeof cell, "%-7s %4d x %-4d %2u bpp", hex(b.id).c_str(), b.width, b.height, b.bitsPerPixel);
        out += cell;
    }
    out += "\n";
    if (r.hasLinkage) {
        out += "  Linkage: module id " + hex(r.moduleId) + ", moduleInit " +
               (r.moduleInit.attached ? "attached" : "missing") + ", moduleDeinit " +
               (r.moduleDeinit.attached ? "attached" : "missing") + ", " + std::to_string(r.gauges.size()) +
               (r.gauges.size() == 1 ? " gauge" : " gauges") + (r.linkageHostWordsZero ? "" : ", host words not 0") + "\n";
    }
    out += "  ImportTable:";
    for (const ImportEntry& e : r.importTable)
        out += " group " + hex(e.groupId) + (e.servicesSet ? " (services already set)" : " (services unset)") + ";";
    out += " end\n";

    for (const Gauge& g : r.gauges) {
        out += "\ngauge \"" + printable(g.name) + "\": version " + std::to_string(g.version) + ", default size " +
               std::to_string(g.defaultSize);
        // The background is shown only with an element tree, and its size only if known; the JSON
        // follows the same rule with null.
        if (g.root) {
            out += ", background " + hex(g.backgroundBitmap);
            if (g.backgroundSize)
                out += " " + std::to_string(g.backgroundSize->x) + " x " + std::to_string(g.backgroundSize->y) + " pixels";
        }
        out += "\n  routines:";
        int missing = 0;
        for (int i = 0; i < 7; ++i) {
            // The comma keeps the count inside the condition: only a missing routine is named and
            // counted, and a count of 0 gives the short "all seven attached".
            if (!g.routines[i].attached) out += std::string(" ") + routineNames[i] + " missing;", ++missing;
        }
        if (missing == 0) out += " all seven attached";
        out += g.gaugeCallback.attached ? "; gauge callback attached" : "; no gauge callback";
        if (g.reserved != 0) out += "; reserved word " + hex(g.reserved);
        if (!g.hostWordsZero) out += "; host words not 0";
        out += "\n  elements:\n";
        if (g.root) element(out, *g.root, g.version, 0);
        else out += "    none could be read\n";
        out += "  mouse areas, " + describeAreaSource(g.areaSource) + ":\n";
        // The heading above names the source of the areas even when there are none; only the table
        // is left out then.
        if (!g.mouseAreas.empty()) areaTable(out, g.mouseAreas, "    ");
    }
    for (const auto& list : r.unattributedAreaLists) {
        out += "\nmouse-area list found in the data that no gauge could be given:\n";
        areaTable(out, list, "    ");
    }
    if (!r.notes.empty()) {
        out += "\nnotes:\n";
        for (const std::string& n : r.notes) out += "  - " + printable(n) + "\n";
    }
    // This heading always appears, with "none" when the list is empty, so a reader can tell a
    // report without problems from one that was cut short.
    out += "\nproblems:";
    if (r.problems.empty()) out += " none\n";
    else out += "\n";
    for (const Problem& p : r.problems) out += "  - " + rankName(p.rank) + ": " + printable(p.text) + "\n";
    return out;
}

std::string jsonReport(const ModuleReport& r)
{
    Json j;
    j.open('{');
    j.text("file", r.file);
    // An unreadable module gives an object with just `file` and `error`, so a reader should test
    // for `error` before using any other key.
    if (!r.error.empty()) {
        j.text("error", r.error);
        j.close('}');
        return j.out + "\n";
    }
    j.key("image");
    j.open('{');
    j.uint("machine", r.machine);
    j.flag("dll", r.dll);
    j.uint("dllCharacteristics", r.dllCharacteristics);
    j.uint("imageBase", r.imageBase);
    j.key("sections");
    j.open('[');
    for (const SectionInfo& s : r.sections) {
        j.open('{');
        j.text("name", s.name);
        j.uint("rva", s.rva);
        j.uint("virtualSize", s.virtualSize);
        j.uint("rawSize", s.rawSize);
        j.uint("characteristics", s.characteristics);
        j.close('}');
    }
    j.close(']');
    j.close('}');
    jsonTexts(j, "exports", r.exports);
    j.key("imports");
    j.open('[');
    for (const auto& [library, functions] : r.imports) {
        j.open('{');
        j.text("library", library);
        jsonTexts(j, "functions", functions);
        j.close('}');
    }
    j.close(']');
    j.key("version");
    j.open('{');
    // field() takes raw JSON, which lets a missing version be null while a present one is quoted.
    // Unlike the text, the JSON has the version object in every case.
    j.field("fileVersion", r.fileVersion ? quoted(*r.fileVersion) : "null");
    j.field("productVersion", r.productVersion ? quoted(*r.productVersion) : "null");
    j.key("strings");
    j.open('{');
    for (const auto& [key, value] : r.versionStrings) j.text(key, value);
    j.close('}');
    j.close('}');
    j.key("bitmaps");
    j.open('[');
    for (const BitmapInfo& b : r.bitmaps) {
        j.open('{');
        j.uint("id", b.id);
        j.sint("width", b.width);
        j.sint("height", b.height);
        j.uint("bitsPerPixel", b.bitsPerPixel);
        j.uint("bytes", b.bytes);
        j.close('}');
    }
    j.close(']');
    j.key("linkage");
    // Null stands for no linkage at all, apart from a linkage whose callbacks are null.
    if (!r.hasLinkage) {
        j.value("null");
    } else {
        j.open('{');
        j.uint("moduleId", r.moduleId);
        jsonCallback(j, "moduleInit", r.moduleInit);
        jsonCallback(j, "moduleDeinit", r.moduleDeinit);
        j.flag("hostWordsZero", r.linkageHostWordsZero);
        j.close('}');
    }
    j.key("importTable");
    j.open('[');
    for (const ImportEntry& e : r.importTable) {
        j.open('{');
        j.uint("groupId", e.groupId);
        j.flag("servicesSet", e.servicesSet);
        j.close('}');
    }
    j.close(']');
    j.key("gauges");
    j.open('[');
    for (const Gauge& g : r.gauges) {
        j.open('{');
        j.text("name", g.name);
        j.uint("version", g.version);
        j.uint("defaultSize", g.defaultSize);
        j.uint("reserved", g.reserved);
        j.flag("hostWordsZero", g.hostWordsZero);
        j.key("routines");
        j.open('{');
        for (int i = 0; i < 7; ++i) jsonCallback(j, routineNames[i], g.routines[i]);
        j.close('}');
        jsonCallback(j, "gaugeCallback", g.gaugeCallback);
        j.uint("elementListLength", g.elementListLength);
        j.key("background");
        if (!g.root) {
            j.value("null");
        } else {
            j.open('{');
            j.uint("bitmapId", g.backgroundBitmap);
            // A background whose size is unknown keeps its bitmap id and gets null for width and
            // height.
            j.field("width", g.backgroundSize ? std::to_string(g.backgroundSize->x) : "null");
            j.field("height", g.backgroundSize ? std::to_string(g.backgroundSize->y) : "null");
            j.close('}');
        }
        j.key("elements");
        if (g.root) jsonElement(j, *g.root);
        else j.value("null");
        j.text("mouseAreasFrom", describeAreaSource(g.areaSource));
        j.key("mouseAreas");
        jsonAreas(j, g.mouseAreas);
        j.close('}');
    }
    j.close(']');
    j.key("unattributedMouseAreaLists");
    j.open('[');
    // Gives an array of arrays, one for each list, with no name because no gauge claims them.
    for (const auto& list : r.unattributedAreaLists) jsonAreas(j, list);
    j.close(']');
    jsonTexts(j, "notes", r.notes);
    j.key("problems");
    j.open('[');
    for (const Problem& p : r.problems) {
        j.open('{');
        j.text("rank", rankName(p.rank));
        j.text("text", p.text);
        j.close('}');
    }
    j.close(']');
    j.close('}');
    return j.out + "\n";
}

} // namespace gau
