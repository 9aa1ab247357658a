/*
 * Reads a panel configuration in two layers. The lower one splits the text into sections and
 * entries, with the line each began on, and answers lookups by the profile functions' rules: names
 * match in any case and the first of a name counts. The upper one walks those sections once, turns
 * the window sections into typed windows with gauges and backgrounds, and adds titles last. A
 * value it can pass over becomes a warning and reading goes on; a failure sets the error and
 * stops, leaving what was read so far. Small choosers then pick a window or a bitmap from the
 * result.
 */
#include "panel_config.h"

#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include "error.h"
#include "image.h"
#include "words.h"

namespace bench {
namespace {

// Bounds both the sides of windows and gauges and how far out a gauge may lie, in either
// direction. The messages below spell 16384 out, so they have to change with it.
constexpr int maxSide = 16384;

// Blanks as the profile functions trim them: space, tab, line breaks, vertical
// tab, form feed, and the old end-of-file mark (Ctrl-Z).
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// Returns a view into the caller's bytes, so the result lasts only as long as they do.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Makes the keys for the maps below. Only A to Z change; other bytes stay as they are, so names
// that differ in the case of an accented letter remain different keys.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The file layer keeps comment lines as ordinary entries: "; a=1" is stored with the key "; a" and
// the value "1". Code that walks the entries has to leave them out itself, which is what this test
// is for.
bool comment(const IniEntry& e) { return !e.key.empty() && e.key[0] == ';'; }

} // namespace

// ---- The file layer --------------------------------------------------------

IniRead readIni(std::string_view text)
{
    IniRead read;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<IniSection>& sections = read.file.sections;
    sections.push_back({});
    int line = 1, entries = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view raw = trimBlanks(text.substr(at, end - at));
        // The number is taken before the loop below moves on, since that loop already counts the
        // line ends after this line.
        const int number = line;
        // Skips the line end together with blank lines and the next line's indentation. Only LF
        // counts, so CR LF is one line, and a CR on its own ends an entry without raising the line
        // number.
        for (at = end; at < text.size() && blank(text[at]); ++at) line += text[at] == '\n';
        if (raw.empty()) continue;
        if (raw[0] == '[') {
            // The last ']' closes the name and what follows it is dropped: "[Window00] x" gives
            // "Window00", while "[a]b]" gives "a]b". A line with '[' but no ']' falls through and
            // is read as an entry.
            if (const size_t close = raw.rfind(']'); close != std::string_view::npos && close > 0) {
                sections.push_back({.name = std::string(trimBlanks(raw.substr(1, close - 1))), .line = number});
                continue;
            }
        }
        // The limit runs over the whole file. Comment lines count towards it, as do entries
        // dropped further down; headers and blank lines do not.
        if (++entries > maxIniEntries) {
            read.error = PanelMessage{number, "more than " + std::to_string(maxIniEntries) + " lines of entries"};
            return read;
        }
        IniEntry entry{.line = number};
        // The first '=' divides, so a value may hold more of them: "a=b=c" is key "a" with value
        // "b=c". Without '=' the value stays unset, which later code tells apart from the empty
        // value of "a=".
        if (const size_t equals = raw.find('='); equals != std::string_view::npos) {
            entry.key = std::string(trimBlanks(raw.substr(0, equals)));
            entry.value = std::string(trimBlanks(raw.substr(equals + 1)));
        } else {
            entry.key = std::string(raw);
        }
        // Of consecutive entries with no key the functions keep the first.
        std::vector<IniEntry>& list = sections.back().entries;
        if (entry.key.empty() && !list.empty() && list.back().key.empty()) continue;
        list.push_back(std::move(entry));
    }
    return read;
}

// The result points into the given file and holds only while its sections are left in place. The
// entries before the first header cannot be found, not even with an empty name, because their line
// is 0.
const IniSection* findSection(const IniFile& file, std::string_view name)
{
    name = trimBlanks(name);
    for (const IniSection& s : file.sections)
        if (s.line > 0 && sameWord(s.name, name)) return &s;
    return nullptr;
}

const IniEntry* findEntry(const IniSection& section, std::string_view key)
{
    key = trimBlanks(key);
    for (const IniEntry& e : section.entries)
        if (sameWord(e.key, key)) return &e;
    return nullptr;
}

std::string profileString(const IniEntry& entry)
{
    const std::string& v = entry.value.value_or("");
    // Takes off one pair of equal quotes, and only when they are the first and last characters. A
    // lone quote stays, hence the check on the size, and so do the quotes in "'a' x".
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

std::string profileDump(const IniFile& file)
{
    // The first section of each name, and in it the first entry of each
    // key, by lowered name: what the functions find.
    std::unordered_map<std::string, const IniSection*> sections;
    // emplace leaves an existing key alone, which is what makes the first section of a name win.
    for (const IniSection& s : file.sections)
        if (s.line > 0) sections.emplace(lowered(s.name), &s);
    std::string out;
    for (const IniSection& listed : file.sections) {
        if (listed.line == 0 || listed.name.empty()) continue;
        out += "[" + listed.name + "]\n";
        // A section name that comes twice is listed twice, both times with the entries of its
        // first section, as a lookup by name would give them.
        const IniSection& s = *sections.at(lowered(listed.name));
        std::unordered_map<std::string, const IniEntry*> entries;
        for (const IniEntry& e : s.entries) {
            // Stored before comments are skipped, so that each key the second loop looks up with
            // at() is there.
            entries.emplace(lowered(e.key), &e);
            if (comment(e) || (e.key.empty() && !e.value)) continue;
            out += e.value ? e.key + "=" + *e.value + "\n" : e.key + "\n";
        }
        for (const IniEntry& e : s.entries) {
            if (e.key.empty()) break; // a name-less key ends the list the functions give, as "\0\0" would
            if (comment(e) || !e.value) continue;
            // The first entry of the key answers, even for a later line. With "a" followed by
            // "a=1", the second line is listed as "a -> (none)", because the first has no value.
            const IniEntry& found = *entries.at(lowered(e.key));
            out += e.key + " -> " + (found.value ? profileString(found) : "(none)") + "\n";
        }
    }
    return out;
}

// ---- The panel layer -------------------------------------------------------

namespace {

// "Window" or "Vcockpit" followed by digits, any case.
bool sectionNumber(std::string_view name, std::string_view kind, int& number)
{
    // The character after the word must be a digit before readInt sees the rest, so a sign or a
    // blank there is no match: "Window Titles" and "Window-1" are not windows.
    return name.size() > kind.size() && sameWord(name.substr(0, kind.size()), kind) &&
           name[kind.size()] >= '0' && name[kind.size()] <= '9' && readInt(name.substr(kind.size()), number) &&
           number >= 0;
}

bool startsWithWord(std::string_view s, std::string_view prefix)
{
    return s.size() >= prefix.size() && sameWord(s.substr(0, prefix.size()), prefix);
}

// A value as the simulator reads it: up to a `//` comment, trimmed.
std::string_view panelValue(std::string_view v)
{
    if (const size_t c = v.find("//"); c != std::string_view::npos) v = v.substr(0, c);
    return trimBlanks(v);
}

bool readInts(std::string_view value, std::vector<int>& out)
{
    // On failure the fields read before the bad one are left in `out`, so callers look at it only
    // after a true result.
    out.clear();
    for (std::string_view field : splitAt(value, ',')) {
        int n = 0;
        if (!readInt(field, n)) return false;
        out.push_back(n);
    }
    return true;
}

bool readDoubles(std::string_view value, std::vector<double>& out)
{
    out.clear();
    for (std::string_view field : splitAt(value, ',')) {
        double d = 0;
        if (!readDouble(field, d)) return false;
        out.push_back(d);
    }
    return true;
}

// Fills one PanelRead, which must outlive it. A single reader serves the whole file, because its
// gauge count runs across the windows. Its methods return false only once an error is set, and
// callers pass that straight up.
class PanelReader {
public:
    explicit PanelReader(PanelRead& read) : read_(read) {}

    bool window(PanelWindow& w, const IniSection& section)
    {
        std::unordered_map<std::string, int> seen; // key, lowered: its line
        for (const IniEntry& e : section.entries) {
            // A line starting with `//` is a comment to the simulator, even
            // one with an '=' in it (a gauge line taken out).
            if (comment(e) || (e.key.empty() && !e.value) || e.key.starts_with("//")) continue;
            if (!e.value) {
                warn(e.line, "a line without '=' is passed over: " + quoted(e.key));
                continue;
            }
            // Keys are compared as text, not by number: "gauge3" and "gauge03" both count as
            // gauges. The first line holds the key even when its value is then passed over with a
            // warning, so a later, valid one does not step in. A line without '=' never gets here
            // and blocks nothing.
            const auto [first, fresh] = seen.emplace(lowered(e.key), e.line);
            if (!fresh) {
                warn(e.line, quoted(e.key) + " again: the one on line " + std::to_string(first->second) + " counts");
                continue;
            }
            if (!entry(w, e)) return false;
        }
        return true;
    }

    void warn(int line, std::string text) { read_.config.warnings.push_back({line, std::move(text)}); }

    // Returns false so that a caller can record the error and leave in one statement. Warnings
    // gathered before it stay in the result.
    bool fail(int line, std::string text)
    {
        read_.error = PanelMessage{line, std::move(text)};
        return false;
    }

private:
    bool entry(PanelWindow& w, const IniEntry& e)
    {
        // `value` is a view into this local string, so whatever the window keeps must be copied
        // out of it. The quotes come off before the `//` note is cut, so a value with a note after
        // its closing quote keeps its quotes.
        const std::string given = profileString(e);
        const std::string_view key = e.key, value = panelValue(given);
        const int line = e.line;
        int n = 0;
        std::vector<int> ints;
        std::vector<double> reals;
        // The number only decides that this is a gauge line; it is not stored, and gauges stand in
        // the order of the file. A key such as "gauges" fails here and ends up among the unused
        // entries.
        if (startsWithWord(key, "gauge") && key.size() > 5 && readInt(key.substr(5), n) && n >= 0)
            return gauge(w, value, line);
        // A plain "file" is stored with screen width 0, the mark chooseBackground looks for. That
        // is why "file_0" is not accepted as a bitmap for a width.
        if (sameWord(key, "file") || (startsWithWord(key, "file_") && readInt(key.substr(5), n) && n > 0)) {
            if (value.empty()) warn(line, quoted(key) + " names no bitmap");
            else
                w.backgrounds.push_back(
                    {.screenWidth = sameWord(key, "file") ? 0 : n, .file = std::string(value), .line = line});
        } else if (sameWord(key, "size_mm") || (w.virtualCockpit && sameWord(key, "pixel_size"))) {
            const bool pixels = sameWord(key, "pixel_size");
            // A wrong form and a wrong size are treated differently: "size_mm=wide" is a warning
            // and the window keeps what it had, while "size_mm=640,0" reads well but fails the
            // range check below and ends the reading. "size_mm=640" gives width 640 and height 0,
            // which stands for no height given.
            if (!readInts(value, ints) || ints.size() > 2 || (pixels && ints.size() != 2)) {
                warn(line, std::string(pixels ? "pixel_size is width,height" : "size_mm is width or width,height") +
                               ", not " + quoted(value) + ": passed over");
                return true;
            }
            for (int side : ints)
                if (side < 1 || side > maxSide)
                    return fail(line, std::string(pixels ? "pixel_size" : "size_mm") +
                                          " sides lie from 1 to 16384, not " + quoted(value));
            (pixels ? w.pixelWidth : w.width) = ints[0];
            (pixels ? w.pixelHeight : w.height) = ints.size() > 1 ? ints[1] : 0;
        } else if (sameWord(key, "position")) {
            if (!readInt(value, n) || n < 0 || n > 8)
                warn(line, "position is 0 to 8, not " + quoted(value) + ": passed over");
            else w.position = n;
        } else if (sameWord(key, "window_size") || sameWord(key, "window_pos")) {
            const bool size = sameWord(key, "window_size");
            const double low = size ? 0 : -1;
            // The ranges are tested for being met and then negated, so a value that is not a
            // number fails as well; the opposite comparisons would let it through.
            if (!readDoubles(value, reals) || reals.size() != 2 || !(reals[0] > low && reals[0] <= 1) ||
                !(reals[1] > low && reals[1] <= 1)) {
                warn(line, std::string(key) + " is two shares of the screen, " + (size ? "above 0" : "from -1") +
                               " and at most 1, not " + quoted(value) + ": passed over");
            } else if (size) {
                w.hasWindowSize = true;
                w.windowWidth = reals[0];
                w.windowHeight = reals[1];
            } else {
                w.hasWindowPos = true;
                w.windowX = reals[0];
                w.windowY = reals[1];
            }
        } else if (sameWord(key, "window_size_ratio")) {
            double r = 0;
            if (!readDouble(value, r) || !(r > 0 && r <= 16))
                warn(line, "window_size_ratio is above 0 and at most 16, not " + quoted(value) + ": passed over");
            else w.sizeRatio = r;
        } else if (sameWord(key, "visible")) {
            // Any whole number other than 0 makes the window visible, not just 1.
            if (!readInt(value, n)) warn(line, "visible is 0 or 1, not " + quoted(value) + ": passed over");
            else w.visible = n != 0;
        } else if (sameWord(key, "ident")) {
            w.ident = std::string(value);
        } else if (sameWord(key, "background_color")) {
            if (!readInts(value, ints) || ints.size() != 3 || ints[0] < 0 || ints[0] > 255 || ints[1] < 0 ||
                ints[1] > 255 || ints[2] < 0 || ints[2] > 255) {
                warn(line,
                     "background_color is three numbers from 0 to 255, r,g,b, not " + quoted(value) + ": passed over");
            } else {
                w.hasBackground = true;
                w.background = rgba(ints[0], ints[1], ints[2]);
            }
        } else if (w.virtualCockpit && sameWord(key, "texture")) {
            w.texture = std::string(value);
        } else {
            // Keys with no meaning here are kept whole, without a warning. That includes
            // "pixel_size" and "texture" in a window that is no virtual cockpit.
            w.unused.push_back(e);
        }
        return true;
    }

    bool gauge(PanelWindow& w, std::string_view value, int line)
    {
        // Counted over all windows of the panel, and before the line is checked.
        if (++gauges_ > maxPanelGauges)
            return fail(line, "more than " + std::to_string(maxPanelGauges) + " gauges in the panel");
        std::vector<std::string_view> fields = splitAt(value, ',');
        // The first '!' divides, so "a!b!c" is module "a" with gauge "b!c". Only the first field
        // is searched; a '!' after a comma does not count.
        const size_t bang = fields[0].find('!');
        if (bang == std::string_view::npos)
            return fail(line, "a gauge is named as module!gauge, not " + quoted(fields[0]));
        PanelGauge g{.module = std::string(trimBlanks(fields[0].substr(0, bang))),
                     .gauge = std::string(trimBlanks(fields[0].substr(bang + 1))), .line = line};
        if (g.module.empty() || g.gauge.empty()) return fail(line, "a gauge line needs both a module and a gauge name");
        if (fields.size() < 3) return fail(line, "a gauge line is module!gauge, x, y and optionally width and height");
        if (fields.size() > 5) {
            warn(line, "what follows the height is passed over: " + quoted(value.substr(value.find(fields[5]))));
            // The loop below indexes two arrays of four by field, so no more than the name and
            // four numbers may remain.
            fields.resize(5);
        }
        int* targets[] = {&g.x, &g.y, &g.width, &g.height};
        const char* names[] = {"x", "y", "width", "height"};
        // Field 0 is the name, so field k fills target k - 1. For "A!b,10,20,30" that sets x 10, y
        // 20 and width 30, and the height keeps its default.
        for (size_t k = 1; k < fields.size(); ++k)
            if (!readInt(fields[k], *targets[k - 1]))
                return fail(line, std::string(names[k - 1]) + " " + quoted(fields[k]) + " is not a whole number");
        if (g.x < -maxSide || g.x > maxSide || g.y < -maxSide || g.y > maxSide)
            return fail(line, "the gauge's position lies further than 16384 out");
        // Checked only when the line has the field: a width left out keeps its default and is
        // fine, a width written as 0 is an error. The height below follows the same rule.
        if (fields.size() > 3 && (g.width <= 0 || g.width > maxSide))
            return fail(line, "width must lie between 1 and 16384");
        if (fields.size() > 4 && (g.height <= 0 || g.height > maxSide))
            return fail(line, "height must lie between 1 and 16384");
        w.gauges.push_back(std::move(g));
        return true;
    }

    PanelRead& read_;
    int gauges_ = 0;
};

} // namespace

PanelRead readPanelConfig(std::string_view text)
{
    PanelRead read;
    IniRead ini = readIni(text);
    if (ini.error) {
        read.error = ini.error;
        return read;
    }
    PanelReader reader(read);
    // Holds indexes rather than pointers, since the windows move when their vector grows.
    std::unordered_map<std::string, size_t> windowOf; // section name, lowered
    const IniSection* titles = nullptr;
    for (const IniSection& s : ini.file.sections) {
        int n = 0;
        const bool cockpit = sectionNumber(s.name, "vcockpit", n);
        if (s.line > 0 && sameWord(s.name, "window titles") && !titles) titles = &s;
        // Other sections are passed over without a warning. Since names are compared as text,
        // "Window0" and "Window00" are two windows.
        if (s.line == 0 || !(cockpit || sectionNumber(s.name, "window", n))) continue;
        if (const auto it = windowOf.find(lowered(s.name)); it != windowOf.end()) {
            reader.warn(s.line, "section " + quoted("[" + s.name + "]") + " again: the one on line " +
                                    std::to_string(read.config.windows[it->second].line) + " counts");
            continue;
        }
        if (read.config.windows.size() >= size_t(maxPanelWindows)) {
            reader.fail(s.line, "more than " + std::to_string(maxPanelWindows) + " windows in the panel");
            return read;
        }
        // The size before the push is the index the new window gets, so this has to come first.
        windowOf.emplace(lowered(s.name), read.config.windows.size());
        read.config.windows.push_back({.section = s.name, .virtualCockpit = cockpit, .line = s.line});
        if (!reader.window(read.config.windows.back(), s)) return read;
    }
    // Done after all windows are read, because the titles may stand before the sections they name.
    // A title for a window that does not exist is ignored.
    if (titles) {
        // The first title of a window counts, found by name, not by search.
        std::unordered_set<std::string> seen;
        for (const IniEntry& e : titles->entries) {
            // The key is noted before its value is looked at, so a first line without '=' also
            // keeps a later title of that window from counting.
            if (!seen.insert(lowered(e.key)).second || !e.value) continue;
            const auto it = windowOf.find(lowered(e.key));
            if (it != windowOf.end()) read.config.windows[it->second].title = panelValue(profileString(e));
        }
    }
    return read;
}

std::string formatMessage(const PanelMessage& message, const std::string& fileName)
{
    std::string text = escaped(fileName);
    if (message.line > 0) text.append(":").append(std::to_string(message.line));
    return text.append(": ").append(message.text);
}

// Finds a window by section name, by title, or by the bare number of a [WindowNN] section; an
// empty `which` takes the first window. The result points into `config`; null means no match.
const PanelWindow* findPanelWindow(const PanelConfig& config, std::string_view which)
{
    if (config.windows.empty()) return nullptr;
    if (which.empty()) return &config.windows[0];
    int wanted = 0;
    const bool number = readInt(which, wanted);
    for (const PanelWindow& w : config.windows) {
        int own = 0;
        // All three tests are tried on one window before the next, so file order decides, not the
        // kind of match: for "1", a window titled "1" that stands before [Window01] is the one
        // found.
        if (sameWord(w.section, which) || (!w.title.empty() && sameWord(w.title, which)) ||
            (number && !w.virtualCockpit && sectionNumber(w.section, "window", own) && own == wanted))
            return &w;
    }
    return nullptr;
}

// Picks the widest bitmap that is no wider than the screen, else the plain one, else the
// narrowest. With "file", "file_1024" and "file_1600", a screen of 1280 gets the 1024 one and a
// screen of 800 the plain one. Among equals the first in the file wins, and a window without
// backgrounds gives null.
const PanelBackground* chooseBackground(const PanelWindow& window, int screenWidth)
{
    const PanelBackground *plain = nullptr, *widest = nullptr, *narrowest = nullptr, *fitting = nullptr;
    for (const PanelBackground& b : window.backgrounds) {
        if (b.screenWidth == 0) {
            if (!plain) plain = &b;
            continue;
        }
        if (!widest || b.screenWidth > widest->screenWidth) widest = &b;
        if (!narrowest || b.screenWidth < narrowest->screenWidth) narrowest = &b;
        if (b.screenWidth <= screenWidth && (!fitting || b.screenWidth > fitting->screenWidth)) fitting = &b;
    }
    // With no screen width given, the widest bitmap is taken: 1600 in the example above.
    if (screenWidth <= 0) return widest ? widest : plain;
    if (fitting) return fitting;
    return plain ? plain : narrowest;
}

PanelConfig parsePanelConfig(std::string_view text, const std::string& fileName)
{
    PanelRead read = readPanelConfig(text);
    if (read.error) throw Error(formatMessage(*read.error, fileName));
    // The move is spelled out because returning a member of a local would otherwise copy it.
    // Warnings travel inside the config; only an error throws.
    return std::move(read.config);
}

// The throwing form of findPanelWindow, with its own message for a file that has no windows at
// all. The reference points into `config`, which has to outlive it.
const PanelWindow& choosePanelWindow(const PanelConfig& config, std::string_view which, const std::string& fileName)
{
    if (config.windows.empty()) throw Error(escaped(fileName) + ": no [WindowNN] section");
    const PanelWindow* w = findPanelWindow(config, which);
    if (!w) throw Error(escaped(fileName) + ": no window " + quoted(which));
    return *w;
}

} // namespace bench
