/*
 * Edits a panel file as text, so that what an edit does not concern keeps its bytes. rewritePanel
 * takes two paths from the same input: applyPanelEdit changes the lines in a PanelText, while
 * expect makes the same change to the PanelConfig the reader gave. The text is then read back and
 * differs compares the two readings; bytes are handed out only when they agree. Lines are taken
 * apart by shapeOf, which has to see a line as the reader does, into spans that index the
 * untouched line. parsePanelEdit turns an edit's text form into a PanelEdit, whose ranges are
 * checked when it is applied.
 */
#include "panel_writer.h"

#include <algorithm>
#include <climits>

#include "error.h"
#include "image.h"
#include "words.h"

namespace bench {

// ---- The file as lines -----------------------------------------------------

PanelText::PanelText(std::string_view bytes)
{
    // The mark is kept as a flag and taken off the text; otherwise a section on the first line
    // would not begin with '[' for shapeOf.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") {
        byteOrderMark_ = true;
        bytes.remove_prefix(3);
    }
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = std::min(bytes.find_first_of("\r\n", at), bytes.size());
        // CR LF is one line end, a lone CR or LF another, and the end of the bytes an empty one.
        // "a\r\nb" gives "a" with CR LF and "b" with no end; a line end that closes the file
        // starts no further line.
        const size_t next = end + (end == bytes.size() ? 0 : bytes.substr(end, 2) == "\r\n" ? 2 : 1);
        lines_.push_back(
            {.text = std::string(bytes.substr(at, end - at)), .end = std::string(bytes.substr(end, next - end))});
        at = next;
    }
}

std::string PanelText::bytes() const
{
    size_t size = byteOrderMark_ ? 3 : 0;
    for (const PanelLine& l : lines_) size += l.text.size() + l.end.size();
    std::string out;
    out.reserve(size);
    if (byteOrderMark_) out = "\xEF\xBB\xBF";
    // Each line goes out with its own end, so mixed line ends survive and an unedited text gives
    // back the bytes it was made from.
    for (const PanelLine& l : lines_) out.append(l.text).append(l.end);
    return out;
}

namespace {

constexpr size_t none = std::string_view::npos;
constexpr int maxSide = 16384; // the reader's bound on a side, and on a position either way

// ---- The reader's view of a line ---------------------------------------------

// Blanks as the reader trims lines, values and numbers (the profile
// functions' set).
bool lineBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// Half-open offsets into one line's text. They mean nothing once that line has been rewritten, so
// they are taken anew from the new text.
struct Span {
    size_t begin = 0, end = 0;
};

Span trimSpan(std::string_view line, Span s)
{
    while (s.begin < s.end && lineBlank(line[s.begin])) ++s.begin;
    while (s.end > s.begin && lineBlank(line[s.end - 1])) --s.end;
    // A span of blanks alone shrinks to an empty one at its old end, which is still a place in the
    // line where a value can be written.
    return s;
}

// A view into the line, so the line has to outlive it.
std::string_view at(std::string_view line, Span s) { return line.substr(s.begin, s.end - s.begin); }

// The kind has to be looked at first: a commented-out entry has its name filled in too, yet stays
// `other`.
struct Shape {
    enum Kind { other, section, entry };
    Kind kind = other;
    Span name = {};  // section: its name; entry: its key
    Span value = {}; // entry: what the panel reads, inside quotes and before a `//` note
    size_t equals = none;
};

// A section line starts with '[' and holds a ']' after it; an entry is a
// line with '=' whose key is no comment; anything else is neither.
Shape shapeOf(std::string_view line)
{
    const Span raw = trimSpan(line, {0, line.size()});
    Shape s;
    if (raw.begin == raw.end) return s;
    if (line[raw.begin] == '[') {
        // The last ']' closes the name, and close counts from the '['. In "  [Window00] x" the '['
        // is at 2 and close is 9, so the name runs from 3 up to 11.
        const size_t close = at(line, raw).rfind(']');
        if (close != none && close > 0) {
            s.kind = Shape::section;
            s.name = trimSpan(line, {raw.begin + 1, raw.begin + close});
            return s;
        }
    }
    // A line with '[' but no ']' gets here as well and may still be an entry. The first '=' ends
    // the key; later ones belong to the value.
    const size_t equals = line.find('=', raw.begin);
    if (equals == none || equals >= raw.end) return s;
    s.name = trimSpan(line, {raw.begin, equals});
    const std::string_view key = at(line, s.name);
    if (key.starts_with(';') || key.starts_with("//")) return s;
    s.kind = Shape::entry;
    s.equals = equals;
    Span v = trimSpan(line, {equals + 1, raw.end});
    // Two characters at least, or a lone quote would count as both the opening and the closing
    // one.
    if (v.end - v.begin >= 2 && (line[v.begin] == '"' || line[v.begin] == '\'') && line[v.end - 1] == line[v.begin]) {
        ++v.begin;
        --v.end;
    }
    // Looked for after the quotes are off, so a `//` inside quotes cuts the value too. With a note
    // behind the closing quote the last character is no quote, and the quotes stay part of the
    // value.
    if (const size_t note = at(line, v).find("//"); note != none) v.end = v.begin + note;
    s.value = trimSpan(line, v);
    return s;
}

// Gives at least one field, an empty one for an empty value; rewriteFields relies on that when it
// takes the last field. "a,,b" has three.
std::vector<Span> fieldsOf(std::string_view line, Span value)
{
    std::vector<Span> fields;
    for (size_t begin = value.begin;;) {
        // Held to the value's end, since the search runs on through the line and may meet a comma
        // in a note.
        const size_t comma = std::min(line.find(',', begin), value.end);
        fields.push_back(trimSpan(line, {begin, comma}));
        if (comma == value.end) return fields;
        begin = comma + 1;
    }
}

// What a new number replaces in a field: the number the simulator reads at
// its start (a sign and digits; what follows them it passes over) where a
// blank follows it, so that a note after the number stays; else the whole
// field ("12px", "3.7" and a field without digits are written anew).
Span numberIn(std::string_view line, Span field)
{
    size_t at = field.begin;
    if (at < field.end && (line[at] == '-' || line[at] == '+')) ++at;
    const size_t digits = at;
    while (at < field.end && line[at] >= '0' && line[at] <= '9') ++at;
    // A number that reaches the field's end needs no case of its own: the whole field is then the
    // same span.
    return at > digits && at < field.end && lineBlank(line[at]) ? Span{field.begin, at} : field;
}

bool gaugeNumber(std::string_view key, int& n)
{
    // The size test turns away a bare "gauge", which parsePanelEdit uses for adding. n is of use
    // only when this returns true.
    return key.size() > 5 && sameWord(key.substr(0, 5), "gauge") && readInt(key.substr(5), n) && n >= 0;
}

bool windowSection(std::string_view name)
{
    for (std::string_view kind : {"window", "vcockpit"}) {
        int n = 0;
        // The character after the kind must be a digit, so a sign is refused here, while a gauge's
        // key may have a '+' (add allows for it).
        if (name.size() > kind.size() && sameWord(name.substr(0, kind.size()), kind) && name[kind.size()] >= '0' &&
            name[kind.size()] <= '9' && readInt(name.substr(kind.size()), n) && n >= 0)
            return true;
    }
    return false;
}

// ---- Rewriting and adding lines ------------------------------------------------

// The line with the value's fields from `first` on written as `texts`: each
// field the line has keeps the blanks around its number and what follows
// it (with `whole`, the field's text is replaced whole); a field it lacks
// follows the last one, after the separator between the last two (else
// ','); with `cut`, the fields after the new ones go.
std::string rewriteFields(std::string_view line, Span value, size_t first, const std::vector<std::string>& texts,
                          bool cut, bool whole = false)
{
    const std::vector<Span> fields = fieldsOf(line, value);
    // `first` must not be greater than the number of fields, or the index into `texts` below would
    // wrap around. The callers pass 0 or 1, and fieldsOf gives at least one field. Writing 5, 6
    // and 70 from field 1 on into "gauge00=M!G, 10,20" gives "gauge00=M!G, 5,6,70".
    const size_t wanted = first + texts.size(), kept = std::min(fields.size(), wanted);
    std::string out;
    size_t done = 0;
    // Copies the old line from where the output stands up to `to`. Moving `done` past a span
    // without copying drops that span, so the spans have to be handled from left to right.
    auto copyTo = [&](size_t to) {
        out.append(line.substr(done, to - done));
        done = to;
    };
    for (size_t k = first; k < kept; ++k) {
        const Span replaced = whole ? fields[k] : numberIn(line, fields[k]);
        copyTo(replaced.begin);
        out += texts[k - first];
        done = replaced.end;
    }
    if (wanted > fields.size()) {
        const size_t n = fields.size();
        copyTo(fields.back().end);
        // Fields are trimmed, so the text between two of them is the comma with the blanks on both
        // sides of it.
        const std::string separator =
            n >= 2 ? std::string(line.substr(fields[n - 2].end, fields[n - 1].begin - fields[n - 2].end)) : ",";
        for (size_t k = n; k < wanted; ++k) out += separator + texts[k - first];
    } else if (cut && fields.size() > wanted) {
        // Drops from the end of the last field wanted to the end of the last field there is:
        // "1,2,3,4" cut to three fields loses ",4". What follows the value, a closing quote or a
        // note, is still copied below.
        copyTo(fields[wanted - 1].end);
        done = fields.back().end;
    }
    // An empty value right before a `//` note gets a blank between them.
    if (value.begin == value.end && line.substr(value.end, 2) == "//") {
        copyTo(value.end);
        out += ' ';
    }
    copyTo(line.size());
    return out;
}

// How an entry line writes its key: the blanks before it, and '=' with the
// blanks around it.
struct EntryStyle {
    std::string indent = {}, equals = "=";
};

EntryStyle styleOf(std::string_view line, const Shape& s)
{
    // A section's header or another line that is no entry has no style to copy, so the defaults
    // stand: no indent and a bare '='.
    if (s.kind != Shape::entry) return {};
    size_t after = s.equals + 1;
    while (after < line.size() && lineBlank(line[after])) ++after;
    // "  size_mm = 400" gives two blanks and " = ". An opening quote is no blank, so it is not
    // taken along.
    return {.indent = std::string(line.substr(0, s.name.begin)),
            .equals = std::string(line.substr(s.name.end, after - s.name.end))};
}

// A line added after line `i` takes its end; when line `i` was the last and
// had none, the new line is the last without one, and line `i` ends as the
// nearest line before it (CR LF in a file without any).
size_t insertAfter(std::vector<PanelLine>& lines, size_t i, std::string text)
{
    PanelLine added{.text = std::move(text), .end = lines[i].end};
    // With "a" ended by LF and "b" by nothing, adding "c" after "b" gives "b" the LF and leaves
    // "c" without an end, so the file still closes as it did.
    if (added.end.empty()) {
        lines[i].end = "\r\n";
        for (size_t k = i; k-- > 0;)
            if (!lines[k].end.empty()) {
                lines[i].end = lines[k].end;
                break;
            }
    }
    // The insertion may move the lines in memory and shifts those behind it, so references into
    // `lines` and later line indexes are stale from here on.
    lines.insert(lines.begin() + std::ptrdiff_t(i) + 1, std::move(added));
    return i + 1;
}

std::vector<std::string> texts(const std::vector<int>& numbers)
{
    std::vector<std::string> out;
    for (int n : numbers) out.push_back(std::to_string(n));
    return out;
}

// ---- What an edit may write ------------------------------------------------------

std::string listText(const std::vector<int>& numbers)
{
    // No blanks after the commas: 400 and 300 give "400,300". setEntry writes this form into new
    // entries, and the messages quote it.
    std::string out;
    for (int n : numbers) {
        if (!out.empty()) out += ',';
        out += std::to_string(n);
    }
    return out;
}

std::string checkPlacement(const std::vector<int>& n)
{
    // The count is tested first, so that the indexes after it stay inside the list. A width or
    // height of 0 passes, as it means no area.
    const bool fits = n.size() >= 2 && n.size() <= 4 && n[0] >= -maxSide && n[0] <= maxSide && n[1] >= -maxSide &&
                      n[1] <= maxSide && (n.size() < 3 || (n[2] >= 0 && n[2] <= maxSide)) &&
                      (n.size() < 4 || (n[3] >= 0 && n[3] <= maxSide));
    if (fits) return {};
    // The bound is spelled out in the text, here and in the size_mm message, so a change to
    // maxSide has to be made there too.
    return "a gauge is placed at x,y[,width[,height]], x and y within 16384 of the origin, width and height from 0 "
           "(no area) to 16384, not " +
           quoted(listText(n));
}

std::string checkWindowNumbers(PanelEdit::Kind kind, const std::vector<int>& n)
{
    auto within = [&](int low, int high) {
        // True for an empty list, which is why the cases below test the count as well.
        return std::all_of(n.begin(), n.end(), [&](int v) { return v >= low && v <= high; });
    };
    switch (kind) {
    case PanelEdit::sizeMm:
        if (n.size() >= 1 && n.size() <= 2 && within(1, maxSide)) return {};
        return "size_mm is width[,height], from 1 to 16384, not " + quoted(listText(n));
    case PanelEdit::position:
        if (n.size() == 1 && within(0, 8)) return {};
        return "position is 0 to 8, not " + quoted(listText(n));
    case PanelEdit::visible:
        if (n.size() == 1 && within(0, 1)) return {};
        return "visible is 0 or 1, not " + quoted(listText(n));
    // In practice background_color, as setEntry sends a bitmap's name to checkName instead. A new
    // kind of entry without its own case would be held to the rule for colours.
    default:
        if (n.size() == 3 && within(0, 255)) return {};
        return "background_color is r,g,b, each from 0 to 255, not " + quoted(listText(n));
    }
}

// A name written into a value must read back as itself: something, without
// control characters, blanks at its ends, a `//` note or the separators
// given, and not in a pair of quotes the reader would take off.
std::string checkName(std::string_view what, std::string_view name, std::string_view separators)
{
    // Needs two characters, since a single quote mark is its own front and back and loses nothing
    // when read.
    const bool quotedWhole =
        name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front();
    const bool fits = !name.empty() && !lineBlank(name.front()) && !lineBlank(name.back()) &&
                      name.find("//") == none && name.find_first_of(separators) == none && !quotedWhole &&
                      std::none_of(name.begin(), name.end(), [](char c) { return uint8_t(c) < 0x20 || c == 0x7F; });
    if (fits) return {};
    return std::string(what) + " " + quoted(name) + " would not read back as written";
}

// ---- The window an edit works on ---------------------------------------------------

struct Window {
    size_t header = 0, end = 0; // its header line, and the line after its last
};

PanelEditResult findWindow(const PanelText& text, std::string_view name, Window& window)
{
    const std::vector<PanelLine>& lines = text.lines();
    const std::string_view wanted = trimmed(name);
    for (size_t k = 0; k < lines.size(); ++k) {
        const Shape s = shapeOf(lines[k].text);
        // The first section of the name is taken and a later one of the same name left alone, as
        // windowNamed does on the expected side.
        if (s.kind != Shape::section || !sameWord(at(lines[k].text, s.name), wanted)) continue;
        if (!windowSection(wanted)) return {.error = "[" + std::string(wanted) + "] is not a window's section"};
        window.header = k;
        for (window.end = k + 1; window.end < lines.size(); ++window.end)
            if (shapeOf(lines[window.end].text).kind == Shape::section) break;
        return {};
    }
    return {.error = "no section [" + std::string(wanted) + "]"};
}

// The window's lines of the key, any case, the one the reader reads first.
std::vector<size_t> linesOf(const PanelText& text, const Window& w, std::string_view key)
{
    std::vector<size_t> found;
    // The indexes come in rising order, which remove depends on.
    for (size_t k = w.header + 1; k < w.end; ++k) {
        const std::string& line = text.lines()[k].text;
        const Shape s = shapeOf(line);
        if (s.kind == Shape::entry && sameWord(at(line, s.name), key)) found.push_back(k);
    }
    return found;
}

// The lines (from 0) of the window's gauges, the reader's list of them.
std::vector<size_t> readerGaugeLines(const PanelText& text, std::string_view section)
{
    std::vector<size_t> lines;
    // Reads the whole text as it now stands, so the lines match edits already made. The order is
    // that of the reader's gauges, and expect uses a position in it as an index into them.
    const PanelRead read = readPanelConfig(text.bytes());
    for (const PanelWindow& w : read.config.windows)
        if (sameWord(w.section, trimmed(section)))
            for (const PanelGauge& g : w.gauges) lines.push_back(size_t(g.line - 1));
    return lines;
}

// The gauge's first line; with `read`, one the reader reads as a gauge (not
// one it passes over: no '!', a place beyond its limits).
PanelEditResult gaugeLine(const PanelText& text, const Window& w, const PanelEdit& edit, bool read, size_t& line)
{
    int n = 0;
    const std::string key(trimmed(edit.key)), section = "[" + std::string(trimmed(edit.section)) + "]";
    if (!gaugeNumber(key, n)) return {.error = quoted(edit.key) + " is not a gauge's key (gaugeNN)"};
    const std::vector<size_t> found = linesOf(text, w, key);
    if (found.empty()) return {.error = "no " + key + " in " + section};
    line = found[0];
    // remove passes false, so a line the reader passes over can still be deleted; place passes
    // true, since moving such a line would change nothing the reader sees.
    const std::vector<size_t> gauges = read ? readerGaugeLines(text, edit.section) : std::vector<size_t>{};
    if (read && std::find(gauges.begin(), gauges.end(), line) == gauges.end())
        return {.error = "line " + std::to_string(line + 1) + ": " + key + " is a line the reader passes over"};
    return {};
}

PanelEditResult place(PanelText& text, const Window& w, const PanelEdit& edit)
{
    if (std::string e = checkPlacement(edit.numbers); !e.empty()) return {.error = std::move(e)};
    size_t line = 0;
    if (PanelEditResult r = gaugeLine(text, w, edit, true, line); !r.error.empty()) return r;
    std::string& t = text.lines()[line].text;
    // Field 0 is Module!gauge, so the numbers start at 1. Nothing is cut: placing
    // "M!G,10,20,100,80" at 5,6 keeps the sides and gives "M!G,5,6,100,80".
    t = rewriteFields(t, shapeOf(t).value, 1, texts(edit.numbers), false);
    return {.key = std::string(trimmed(edit.key)), .line = int(line + 1)};
}

PanelEditResult remove(PanelText& text, const Window& w, const PanelEdit& edit)
{
    size_t line = 0;
    if (PanelEditResult r = gaugeLine(text, w, edit, false, line); !r.error.empty()) return r;
    const std::vector<size_t> found = linesOf(text, w, trimmed(edit.key));
    std::vector<PanelLine>& lines = text.lines();
    // Lines repeating the key go too, or the next one would become the first and be read in place
    // of the deleted one. Going from the last to the first keeps the remaining indexes right: of 4
    // and 9, 9 goes first.
    for (size_t k = found.size(); k-- > 0;) lines.erase(lines.begin() + std::ptrdiff_t(found[k]));
    return {.key = std::string(trimmed(edit.key)), .line = int(line + 1)};
}

PanelEditResult add(PanelText& text, const Window& w, const PanelEdit& edit)
{
    std::vector<int> numbers = edit.numbers.empty() ? std::vector<int>{0, 0} : edit.numbers;
    if (std::string e = checkPlacement(numbers); !e.empty()) return {.error = std::move(e)};
    for (std::string e : {checkName("the module", edit.module, ",!"), checkName("the gauge", edit.gauge, ",")})
        if (!e.empty()) return {.error = std::move(e)};
    std::vector<PanelLine>& lines = text.lines();
    // Both start at the header, so a window without entries gets its gauge right below it.
    size_t after = w.header, lastEntry = w.header;
    int highest = -1;
    bool gauges = false;
    for (size_t k = w.header + 1; k < w.end; ++k) {
        const Shape s = shapeOf(lines[k].text);
        if (s.kind != Shape::entry) continue;
        lastEntry = k;
        int n = 0;
        if (!gaugeNumber(at(lines[k].text, s.name), n)) continue;
        gauges = true;
        // The new gauge follows the last gauge line in the file, which need not have the highest
        // number; `highest` is tracked apart from it.
        after = k;
        highest = std::max(highest, n);
    }
    // One more would overflow the int below.
    if (highest == INT_MAX) return {.error = "no gauge number is left after gauge" + std::to_string(highest)};
    if (!gauges) after = lastEntry;

    // The new line written as the line it follows: the gauge line's key, its
    // number's digits and its separators, or an entry's blanks.
    const std::string& model = lines[after].text;
    const Shape s = shapeOf(model);
    const EntryStyle style = styleOf(model, s);
    std::string prefix = "gauge", first = ", ", between = ", ";
    size_t digits = 2;
    if (gauges) {
        const std::string_view key = at(model, s.name);
        prefix = std::string(key.substr(0, 5));
        // The width of the number as the model writes it, without a '+'. After "Gauge009", with 9
        // the highest, comes "Gauge010". gaugeNumber has made sure there is a character at index
        // 5.
        digits = std::max<size_t>(2, key.size() - 5 - (key[5] == '+'));
        const std::vector<Span> f = fieldsOf(model, s.value);
        // Both separators show only when name, x and y are there. "M!A, 10,20" gives ", " before x
        // and "," between the numbers.
        if (f.size() >= 3) {
            first = model.substr(f[0].end, f[1].begin - f[0].end);
            between = model.substr(f[1].end, f[2].begin - f[1].end);
        }
    }
    // Without gauges `highest` is -1, so the first one is 0 and is written as 00.
    std::string number = std::to_string(highest + 1);
    // The comparison keeps the unsigned difference from wrapping when the number has outgrown the
    // width, as 100 does after 99.
    number.insert(0, digits > number.size() ? digits - number.size() : 0, '0');
    const std::string key = prefix + number;
    std::string line = style.indent + key + style.equals + edit.module + "!" + edit.gauge;
    for (size_t k = 0; k < numbers.size(); ++k) line += (k == 0 ? first : between) + std::to_string(numbers[k]);
    return {.key = key, .line = int(insertAfter(lines, after, std::move(line)) + 1)};
}

PanelEditResult setEntry(PanelText& text, const Window& w, const PanelEdit& edit)
{
    const bool file = edit.kind == PanelEdit::backgroundFile;
    if (std::string e = file ? checkName("the bitmap", edit.file, "") : checkWindowNumbers(edit.kind, edit.numbers);
        !e.empty())
        return {.error = std::move(e)};
    // These keys have to match the settings in parsePanelEdit, and the reader has to know them for
    // the edit to read back.
    const char* key = edit.kind == PanelEdit::sizeMm          ? "size_mm"
                      : edit.kind == PanelEdit::position        ? "position"
                      : edit.kind == PanelEdit::visible         ? "visible"
                      : edit.kind == PanelEdit::backgroundColor ? "background_color"
                                                                : "file";
    std::vector<PanelLine>& lines = text.lines();
    const std::vector<std::string> values = file ? std::vector<std::string>{edit.file} : texts(edit.numbers);
    if (const std::vector<size_t> found = linesOf(text, w, key); !found.empty()) {
        // A bitmap's name is one field: its commas, if any, go with it.
        std::string& t = lines[found[0]].text;
        // Cuts the fields left over from the old value: size_mm=400,300 set to 500 alone becomes
        // size_mm=500, and expect counts the height as 0 to match.
        t = rewriteFields(t, shapeOf(t).value, 0, values, true, file);
        return {.key = key, .line = int(found[0] + 1)};
    }
    // A new entry goes with the window's settings, before its gauges.
    size_t after = w.header;
    // Stops at the first gauge and remembers the last entry before it. Blank lines and comments do
    // not move `after`, so the new entry stands directly below the last setting, or below the
    // header when there is none.
    for (size_t k = w.header + 1; k < w.end; ++k) {
        const Shape s = shapeOf(lines[k].text);
        int n = 0;
        if (s.kind != Shape::entry) continue;
        if (gaugeNumber(at(lines[k].text, s.name), n)) break;
        after = k;
    }
    const EntryStyle style = styleOf(lines[after].text, shapeOf(lines[after].text));
    const std::string value = file ? edit.file : listText(edit.numbers);
    return {.key = key, .line = int(insertAfter(lines, after, style.indent + key + style.equals + value) + 1)};
}

} // namespace

// On an error the text is as it was: the window lookup and the checks in each handler come before
// the first change to a line.
PanelEditResult applyPanelEdit(PanelText& text, const PanelEdit& edit)
{
    Window w;
    if (PanelEditResult r = findWindow(text, edit.section, w); !r.error.empty()) return r;
    switch (edit.kind) {
    case PanelEdit::place: return place(text, w, edit);
    case PanelEdit::add: return add(text, w, edit);
    case PanelEdit::remove: return remove(text, w, edit);
    default: return setEntry(text, w, edit);
    }
}

namespace {

// ---- The layout the edits ask for ----------------------------------------------

PanelWindow* windowNamed(PanelConfig& config, std::string_view section)
{
    // A pointer into the config's windows, valid as long as that list is not changed.
    for (PanelWindow& w : config.windows)
        if (sameWord(w.section, trimmed(section))) return &w;
    return nullptr;
}

// What the reader should read after the edit, `keys` the window's gauge keys
// before it.
void expect(PanelConfig& config, const PanelEdit& edit, const std::vector<std::string>& keys)
{
    PanelWindow* w = windowNamed(config, edit.section);
    if (!w) return;
    // Equals the number of keys when none matches, and the cases below then leave the gauges
    // alone. `keys` has to be from before the edit, as a removed gauge is no longer in the text.
    const size_t index = size_t(std::find_if(keys.begin(), keys.end(),
                                             [&](const std::string& k) { return sameWord(k, trimmed(edit.key)); }) -
                                keys.begin());
    const std::vector<int>& n = edit.numbers;
    auto number = [&](size_t k) { return k < n.size() ? n[k] : 0; };
    switch (edit.kind) {
    case PanelEdit::place:
        if (index < w->gauges.size()) {
            PanelGauge& g = w->gauges[index];
            g.x = number(0);
            g.y = number(1);
            // A side not given keeps what it had, just as place leaves the fields behind its
            // numbers in the line.
            if (n.size() > 2) g.width = n[2];
            if (n.size() > 3) g.height = n[3];
        }
        break;
    case PanelEdit::remove:
        if (index < w->gauges.size()) w->gauges.erase(w->gauges.begin() + std::ptrdiff_t(index));
        break;
    case PanelEdit::add:
        // Goes to the end of the list, in step with add, which gives the new gauge a number above
        // the window's highest.
        w->gauges.push_back({.module = edit.module, .gauge = edit.gauge, .x = number(0), .y = number(1),
                             .width = n.size() > 2 ? std::optional<int>(n[2]) : std::nullopt,
                             .height = n.size() > 3 ? std::optional<int>(n[3]) : std::nullopt});
        break;
    case PanelEdit::sizeMm:
        // Sides of 1 and more: a window with an area, unless a virtual
        // cockpit's pixel_size has none (which its reading tells).
        w->width = number(0);
        w->height = number(1);
        if (!w->virtualCockpit) w->noArea = false;
        break;
    case PanelEdit::position: w->position = number(0); break;
    case PanelEdit::visible: w->visible = number(0) != 0; break;
    case PanelEdit::backgroundColor:
        w->hasBackground = true;
        w->background = rgba(uint32_t(number(0)), uint32_t(number(1)), uint32_t(number(2)));
        break;
    case PanelEdit::backgroundFile: {
        // Screen width 0 marks the bitmap of the plain "file" key, the one setEntry writes;
        // bitmaps tied to a screen width stay as they are.
        const auto plain = std::find_if(w->backgrounds.begin(), w->backgrounds.end(),
                                        [](const PanelBackground& b) { return b.screenWidth == 0; });
        if (plain != w->backgrounds.end()) plain->file = edit.file;
        else w->backgrounds.push_back({.file = edit.file});
        break;
    }
    }
}

// The first window in which two readings differ, lines and warnings aside;
// empty when they read alike.
std::string differs(const PanelConfig& a, const PanelConfig& b)
{
    // Equal counts also let the loop below index both lists with the same k.
    if (a.windows.size() != b.windows.size()) return "the number of windows";
    auto backgrounds = [](const PanelWindow& w) {
        std::vector<std::pair<int, std::string>> list;
        for (const PanelBackground& g : w.backgrounds) list.emplace_back(g.screenWidth, g.file);
        // Sorted because order does not matter here: expect appends a new bitmap at the end, while
        // the reader may list it elsewhere.
        std::sort(list.begin(), list.end());
        return list;
    };
    auto gauges = [](const PanelWindow& w) {
        std::vector<std::string> list;
        // The gauges keep their order, so a swap counts as a difference. -1 stands for a side left
        // out, to tell it from 0.
        for (const PanelGauge& g : w.gauges)
            list.push_back(g.module + "!" + g.gauge + " " + std::to_string(g.x) + " " + std::to_string(g.y) + " " +
                           std::to_string(g.width.value_or(-1)) + " " + std::to_string(g.height.value_or(-1)) + " " +
                           g.parameter);
        return list;
    };
    // Entries the reader has no use for are compared as well, so an edit that damaged a
    // neighbouring line would show up. A key without a value differs from one with an empty value.
    auto unused = [](const PanelWindow& w) {
        std::vector<std::pair<std::string, std::optional<std::string>>> list;
        for (const IniEntry& e : w.unused) list.emplace_back(e.key, e.value);
        return list;
    };
    for (size_t k = 0; k < a.windows.size(); ++k) {
        const PanelWindow &x = a.windows[k], &y = b.windows[k];
        // A virtual cockpit's noArea is not compared, since expect leaves it as it was when
        // size_mm changes.
        const bool same =
            x.section == y.section && x.title == y.title && x.virtualCockpit == y.virtualCockpit &&
            x.width == y.width && x.height == y.height && x.pixelWidth == y.pixelWidth &&
            x.pixelHeight == y.pixelHeight && (x.noArea == y.noArea || x.virtualCockpit) && x.texture == y.texture &&
            x.position == y.position &&
            x.hasWindowSize == y.hasWindowSize && x.windowWidth == y.windowWidth && x.windowHeight == y.windowHeight &&
            x.hasWindowPos == y.hasWindowPos && x.windowX == y.windowX && x.windowY == y.windowY &&
            x.sizeRatio == y.sizeRatio && x.visible == y.visible && x.ident == y.ident &&
            x.hasBackground == y.hasBackground && x.background == y.background && backgrounds(x) == backgrounds(y) &&
            gauges(x) == gauges(y) && unused(x) == unused(y);
        if (!same) return "[" + x.section + "]";
    }
    return {};
}

} // namespace

PanelRewrite rewritePanel(std::string_view bytes, const std::vector<PanelEdit>& edits)
{
    PanelRewrite out;
    PanelRead read = readPanelConfig(bytes);
    if (read.error) {
        out.error = read.error;
        return out;
    }
    PanelText text(bytes);
    PanelConfig expected = std::move(read.config);
    for (const PanelEdit& edit : edits) {
        // Taken before the edit changes the text, for expect to find the gauge by its place among
        // them.
        const std::vector<std::string> keys = panelGaugeKeys(text, edit.section);
        PanelEditResult done = applyPanelEdit(text, edit);
        if (!done.error.empty()) {
            out.error = PanelMessage{0, std::move(done.error)};
            out.done.clear();
            return out;
        }
        // Later edits build on earlier ones in the text and the expected config alike, so a gauge
        // just added can be placed by the next edit.
        expect(expected, edit, keys);
        out.done.push_back(std::move(done));
    }
    std::string written = text.bytes();
    const PanelRead back = readPanelConfig(written);
    std::string wrong;
    if (back.error)
        wrong = "the edited file would not read: " +
                (back.error->line > 0 ? "line " + std::to_string(back.error->line) + ": " : "") + back.error->text;
    else if (const std::string d = differs(expected, back.config); !d.empty())
        wrong = "the edited file would read otherwise than edited in " + d;
    else if (edits.empty() && written != bytes)
        wrong = "the file would not be written back as it was read";
    if (!wrong.empty()) {
        out.error = PanelMessage{0, std::move(wrong)};
        out.done.clear();
        return out;
    }
    // Each edit's line in the file as written; none for a line deleted.
    for (size_t k = 0; k < edits.size(); ++k) {
        PanelEditResult& done = out.done[k];
        Window w;
        const std::vector<size_t> found =
            edits[k].kind == PanelEdit::remove || !findWindow(text, edits[k].section, w).error.empty()
                ? std::vector<size_t>{}
                : linesOf(text, w, done.key);
        done.line = found.empty() ? 0 : int(found[0] + 1);
    }
    out.bytes = std::move(written);
    return out;
}

std::vector<std::string> panelGaugeKeys(const PanelText& text, std::string_view section)
{
    std::vector<std::string> keys;
    for (size_t k : readerGaugeLines(text, section)) {
        const std::string& line = k < text.lines().size() ? text.lines()[k].text : std::string();
        // Copied into a string, as the view ends with the line it points into.
        keys.emplace_back(at(line, shapeOf(line).name));
    }
    return keys;
}

// ---- Edits written as text -------------------------------------------------------

std::string parsePanelEdit(std::string_view text, PanelEdit& edit)
{
    // The first colon and the first '=' count, so a bitmap's name may hold either:
    // "Window00:file=a=b.bmp" names "a=b.bmp".
    const size_t colon = text.find(':'), equals = text.find('=');
    if (colon == none || equals == none || equals < colon || trimmed(text.substr(0, colon)).empty())
        return "an edit is Window00:key=value, not " + quoted(text);
    // Resets the other members too, so numbers from an earlier use do not stay in front of the
    // ones added below.
    edit = {.section = std::string(trimmed(text.substr(0, colon)))};
    const std::string_view key = trimmed(text.substr(colon + 1, equals - colon - 1));
    std::string_view value = trimmed(text.substr(equals + 1));
    auto numbers = [&](std::string_view list, const char* what) -> std::string {
        for (std::string_view field : splitAt(list, ',')) {
            int n = 0;
            if (!readInt(field, n)) return std::string(what) + " takes whole numbers, not " + quoted(list);
            // Added as they are read, so after an error message `edit` may be half filled and is
            // not to be applied. Their count and range are left to checkPlacement and
            // checkWindowNumbers.
            edit.numbers.push_back(n);
        }
        return {};
    };
    int n = 0;
    if (sameWord(key, "gauge")) {
        // module!gauge, then the placement if any
        edit.kind = PanelEdit::add;
        const size_t comma = std::min(value.find(','), value.size());
        const std::string_view name = trimmed(value.substr(0, comma));
        // The first '!' divides the name: "M!A!B" is module "M" and gauge "A!B". checkName later
        // refuses a '!' in a module but not in a gauge.
        const size_t bang = name.find('!');
        if (bang == none) return "an added gauge is Module!gauge[,x,y[,width[,height]]], not " + quoted(value);
        edit.module = std::string(trimmed(name.substr(0, bang)));
        edit.gauge = std::string(trimmed(name.substr(bang + 1)));
        // Without a comma the numbers stay empty, and add puts the gauge at 0,0.
        return comma == value.size() ? std::string() : numbers(value.substr(comma + 1), "a gauge's placement");
    }
    if (gaugeNumber(key, n)) {
        edit.key = std::string(key);
        if (sameWord(value, "delete")) {
            edit.kind = PanelEdit::remove;
            return {};
        }
        edit.kind = PanelEdit::place;
        return numbers(value, "a gauge's placement");
    }
    struct Setting {
        const char* key;
        PanelEdit::Kind kind;
    };
    // The window's entries an edit sets.
    constexpr Setting settings[] = {
        {.key = "size_mm",          .kind = PanelEdit::sizeMm},
        {.key = "position",         .kind = PanelEdit::position},
        {.key = "visible",          .kind = PanelEdit::visible},
        {.key = "background_color", .kind = PanelEdit::backgroundColor},
        {.key = "file",             .kind = PanelEdit::backgroundFile},
    };
    for (const Setting& s : settings) {
        if (!sameWord(key, s.key)) continue;
        edit.kind = s.kind;
        edit.key = s.key;
        if (s.kind != PanelEdit::backgroundFile) return numbers(value, s.key);
        // Taken whole, not split at commas, since a bitmap's name may contain them; rewriteFields
        // is told the same by its `whole` argument.
        edit.file = std::string(value);
        return {};
    }
    return "an edit sets gaugeNN, gauge, size_mm, position, visible, background_color or file, not " + quoted(key);
}

} // namespace bench
