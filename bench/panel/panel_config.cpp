/*
 * Turns the text of a panel.cfg into sections and entries, then into windows with their
 * backgrounds, gauges and warnings, and answers lookups on the result. readPanelConfig runs
 * readIni first and hands each window section to one PanelReader, which writes warnings and the
 * stopping error into the same PanelRead that holds the windows. A value that makes no sense costs
 * a warning; passing a bound sets the error and sends false back up the chain. Titles are put on
 * after the section loop, because their section may stand ahead of the windows it names.
 */
#include "panel_config.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "error.h"
#include "image.h"
#include "words.h"

namespace bench {
namespace {

// Bounds the sides of size_mm and pixel_size, a gauge's position in both directions and a gauge's
// sides. The messages below spell the number out, so they have to change with it.
constexpr int maxSide = 16384;

// Blanks as the profile functions trim them: space, tab, line breaks, vertical
// tab, form feed, and the old end-of-file mark (Ctrl-Z).
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r') || c == '\x1a'; }

// The result is a view into the caller's text, not a copy, so that text must outlive it. Text of
// blanks alone gives an empty view.
std::string_view trimBlanks(std::string_view s)
{
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// Folds A to Z only and leaves other bytes as they are. Maps keyed with it stand beside searches
// made with sameWord, so both must treat the same names as equal.
std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// Keys are trimmed before they are stored, so a ';' after leading blanks counts too, and "; a=b"
// is a comment although it splits into key and value.
bool comment(const IniEntry& e) { return !e.key.empty() && e.key[0] == ';'; }

} // namespace

// ---- The file layer --------------------------------------------------------

IniRead readIni(std::string_view text)
{
    IniRead read;
    // Left in place, the mark would stick to the first line, and a "[Window00]" there would no
    // longer start with '['.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::vector<IniSection>& sections = read.file.sections;
    sections.push_back({});
    int line = 1, entries = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        const std::string_view raw = trimBlanks(text.substr(at, end - at));
        const int number = line;
        // A line ends at LF, at CR LF or at a CR alone.
        for (at = end; at < text.size() && blank(text[at]); ++at)
            line += text[at] == '\n' || (text[at] == '\r' && (at + 1 == text.size() || text[at + 1] != '\n'));
        if (raw.empty()) continue;
        if (raw[0] == '[') {
            // A line that starts with '[' but holds no ']' falls through and is read as an entry:
            // "[x=1" gets the key "[x".
            if (const size_t close = raw.rfind(']'); close != std::string_view::npos && close > 0) {
                // The list also holds the nameless first section, so with `>` exactly
                // maxIniSections headers fit and the next one is refused.
                if (sections.size() > size_t(maxIniSections)) {
                    read.error = PanelMessage{number, "more than " + std::to_string(maxIniSections) +
                                                          " sections, a limit of the bench"};
                    return read;
                }
                sections.push_back({.name = std::string(trimBlanks(raw.substr(1, close - 1))), .line = number});
                continue;
            }
        }
        // Comments and entries dropped further down count as well; headers do not. What was read
        // before the bound stays in the result beside the error.
        if (++entries > maxIniEntries) {
            read.error =
                PanelMessage{number, "more than " + std::to_string(maxIniEntries) + " lines of entries, a limit of the bench"};
            return read;
        }
        IniEntry entry{.line = number};
        if (const size_t equals = raw.find('='); equals != std::string_view::npos) {
            entry.key = std::string(trimBlanks(raw.substr(0, equals)));
            // "key=" stores an empty value, which is not the same as the missing value of a line
            // without '='.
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

// The pointer leads into `file` and holds only while its sections stay put. The test on the line
// number keeps an empty name from finding the entries ahead of the first header.
const IniSection* findSection(const IniFile& file, std::string_view name)
{
    name = trimBlanks(name);
    for (const IniSection& s : file.sections)
        if (s.line > 0 && sameWord(s.name, name)) return &s;
    return nullptr;
}

// The first entry of the key is returned even when it has no value, so a caller must look at
// `value` before using it.
const IniEntry* findEntry(const IniSection& section, std::string_view key)
{
    key = trimBlanks(key);
    for (const IniEntry& e : section.entries)
        if (sameWord(e.key, key)) return &e;
    return nullptr;
}

std::string profileString(const IniEntry& entry)
{
    // value_or returns a temporary, which this reference keeps alive to the end of the function.
    // The size test below leaves a lone quote character as it is, while two quotes with nothing
    // between them give an empty string.
    const std::string& v = entry.value.value_or("");
    if (v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]) return v.substr(1, v.size() - 2);
    return v;
}

std::string profileDump(const IniFile& file)
{
    // The first section of each name, and in it the first entry of each
    // key, by lowered name: what the functions find.
    std::unordered_map<std::string, const IniSection*> sections;
    // emplace keeps what is already there, so the first section of a name stays in the map.
    for (const IniSection& s : file.sections)
        if (s.line > 0) sections.emplace(lowered(s.name), &s);
    std::string out;
    for (const IniSection& listed : file.sections) {
        if (listed.line == 0 || listed.name.empty()) continue;
        out += "[" + listed.name + "]\n";
        // A repeated section is listed under its own spelling but with the first one's entries:
        // "[A]" holding a=1 and a later "[a]" holding b=2 both print a=1.
        const IniSection& s = *sections.at(lowered(listed.name));
        std::unordered_map<std::string, const IniEntry*> entries;
        for (const IniEntry& e : s.entries) {
            // Entered before the skip below, so `at` in the second loop finds every key it asks
            // for.
            entries.emplace(lowered(e.key), &e);
            if (comment(e) || (e.key.empty() && !e.value)) continue;
            out += e.value ? e.key + "=" + *e.value + "\n" : e.key + "\n";
        }
        for (const IniEntry& e : s.entries) {
            if (e.key.empty()) break; // a name-less key ends the list the functions give, as "\0\0" would
            if (comment(e) || !e.value) continue;
            // The first entry answers even when it has no value: after a bare "k", the line "k=1"
            // prints "k -> (none)".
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
    // The digit test comes ahead of readInt, so a sign or a blank after the kind is refused here,
    // and "Window Titles" is not taken for a numbered window.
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
    // Runs on the value after profileString has taken the quotes off, so a `//` that stood inside
    // quotes ends the value too.
    if (const size_t c = v.find("//"); c != std::string_view::npos) v = v.substr(0, c);
    return trimBlanks(v);
}

// A number as the simulator reads it: an optional sign and the digits that
// follow, the rest passed over; none when the field has no digits. Beyond
// the range of int it holds at the end of the range.
std::optional<int> leadingInt(std::string_view field)
{
    field = trimBlanks(field);
    const bool negative = !field.empty() && field[0] == '-';
    if (!field.empty() && (field[0] == '-' || field[0] == '+')) field.remove_prefix(1);
    if (field.empty() || field[0] < '0' || field[0] > '9') return std::nullopt;
    // Holding n at 2^32 after each digit keeps any run of digits from overflowing 64 bits, yet
    // stays beyond int, so the clamp lands on the end of the range: "-99999999999" gives
    // -2147483648.
    int64_t n = 0;
    for (size_t k = 0; k < field.size() && field[k] >= '0' && field[k] <= '9'; ++k)
        n = std::min<int64_t>(n * 10 + (field[k] - '0'), int64_t(1) << 32);
    return int(std::clamp<int64_t>(negative ? -n : n, INT32_MIN, INT32_MAX));
}

// A field without digits holds its place as none, so callers can go by index. They read the first
// element unchecked, which relies on splitAt giving one field even for an empty value.
std::vector<std::optional<int>> leadingInts(std::string_view value)
{
    std::vector<std::optional<int>> out;
    for (std::string_view field : splitAt(value, ',')) out.push_back(leadingInt(field));
    return out;
}

// The same for a share: the longest start of the field that is a decimal
// number (digits, a point, an exponent).
std::optional<double> leadingDouble(std::string_view field)
{
    // Gathers the characters a number may hold, then shortens the run from its end until
    // readDouble accepts it: "0.5e" falls back to "0.5". The stop at 64 characters bounds how
    // often that is tried.
    field = trimBlanks(field);
    size_t n = 0;
    while (n < field.size() && n < 64 && std::string_view("0123456789.eE+-").find(field[n]) != std::string_view::npos)
        ++n;
    for (double d = 0; n > 0; --n)
        if (readDouble(field.substr(0, n), d)) return d;
    return std::nullopt;
}

class PanelReader {
public:
    explicit PanelReader(PanelRead& read) : read_(read) {}

    // False means reading must stop and the error is set; lines passed over with a warning still
    // give true. Gauges keep the order of their lines, not of their numbers.
    bool window(PanelWindow& w, const IniSection& section)
    {
        // Keys are compared as text, not as numbers, so gauge0 and gauge00 are two keys and both
        // count.
        std::unordered_map<std::string, int> seen; // key, lowered: its line
        for (const IniEntry& e : section.entries) {
            // A line starting with `//` is a comment to the simulator, even
            // one with an '=' in it (a gauge line taken out).
            if (comment(e) || (e.key.empty() && !e.value) || e.key.starts_with("//")) continue;
            if (!e.value) {
                warn(e.line, "a line without '=' is passed over: " + quoted(e.key));
                continue;
            }
            // The key is taken before its value is judged: after a refused "position=99" a second
            // position is still passed over. A bare key without '=' never gets here and blocks
            // nothing.
            const auto [first, fresh] = seen.emplace(lowered(e.key), e.line);
            if (!fresh) {
                warn(e.line, quoted(e.key) + " again: the one on line " + std::to_string(first->second) + " counts");
                continue;
            }
            if (!entry(w, e)) return false;
        }
        return true;
    }

    void warn(int line, std::string text)
    {
        PanelConfig& c = read_.config;
        if (c.warnings.size() < size_t(maxPanelWarnings)) c.warnings.push_back({line, std::move(text)});
        else ++c.warningsNotKept;
    }

    // Returns false so that a caller can report and stop in one statement. A second call would
    // replace the first error, so callers must return at once.
    bool fail(int line, std::string text)
    {
        read_.error = PanelMessage{line, std::move(text)};
        return false;
    }

private:
    bool entry(PanelWindow& w, const IniEntry& e)
    {
        // `value` is a view into this local string, so whatever the window keeps has to be copied
        // out of it.
        const std::string given = profileString(e);
        const std::string_view key = e.key, value = panelValue(given);
        const int line = e.line;
        int n = 0;
        if (startsWithWord(key, "gauge") && key.size() > 5 && readInt(key.substr(5), n) && n >= 0)
            return gauge(w, value, line);
        // A variant's width comes from its key: file_1024 leaves 1024 in n. Width 0 marks the
        // plain `file`, which is why file_0 is not accepted and ends in `unused`.
        if (sameWord(key, "file") || (startsWithWord(key, "file_") && readInt(key.substr(5), n) && n > 0)) {
            if (value.empty()) warn(line, quoted(key) + " names no bitmap");
            else
                w.backgrounds.push_back(
                    {.screenWidth = sameWord(key, "file") ? 0 : n, .file = std::string(value), .line = line});
        } else if (sameWord(key, "size_mm") || (w.virtualCockpit && sameWord(key, "pixel_size"))) {
            return size(w, sameWord(key, "pixel_size"), value, line);
        } else if (sameWord(key, "position")) {
            const std::optional<int> p = leadingInt(value);
            if (!p || *p < 0 || *p > 8) warn(line, "position is 0 to 8, not " + quoted(value) + ": passed over");
            else w.position = *p;
        } else if (sameWord(key, "window_size") || sameWord(key, "window_pos")) {
            shares(w, sameWord(key, "window_size"), value, line);
        } else if (sameWord(key, "window_size_ratio")) {
            const std::optional<double> r = leadingDouble(value);
            if (!r || !(*r > 0 && *r <= 16))
                warn(line, "window_size_ratio is above 0 and at most 16, not " + quoted(value) + ": passed over");
            else w.sizeRatio = *r;
        } else if (sameWord(key, "visible")) {
            const std::optional<int> v = leadingInt(value);
            if (!v) warn(line, "visible is 0 or 1, not " + quoted(value) + ": passed over");
            else w.visible = *v != 0;
        } else if (sameWord(key, "ident")) {
            w.ident = std::string(value);
        } else if (sameWord(key, "background_color")) {
            const std::vector<std::optional<int>> c = leadingInts(value);
            bool fine = c.size() == 3;
            for (const std::optional<int>& part : c) fine = fine && part && *part >= 0 && *part <= 255;
            if (!fine) {
                warn(line,
                     "background_color is three numbers from 0 to 255, r,g,b, not " + quoted(value) + ": passed over");
            } else {
                w.hasBackground = true;
                w.background = rgba(*c[0], *c[1], *c[2]);
            }
        } else if (w.virtualCockpit && sameWord(key, "texture")) {
            w.texture = std::string(value);
        } else {
            // Stores the entry as read, with its quotes and any `//` part, not the cleaned value.
            w.unused.push_back(e);
        }
        return true;
    }

    // size_mm=width[,height], pixel_size=width,height. A side of 0 or below
    // gives the window no area; one beyond the bench's limit refuses the file.
    bool size(PanelWindow& w, bool pixels, std::string_view value, int line)
    {
        const char* name = pixels ? "pixel_size" : "size_mm";
        const std::vector<std::optional<int>> sides = leadingInts(value);
        // Tests the count before touching sides[1]. size_mm may lack its height, while pixel_size
        // needs both numbers, so a missing second side further down can only be size_mm's.
        if (sides.size() > 2 || !sides[0] || (pixels && (sides.size() != 2 || !sides[1]))) {
            warn(line, std::string(pixels ? "pixel_size is width,height" : "size_mm is width or width,height") +
                           ", not " + quoted(value) + ": passed over");
            return true;
        }
        if (sides.size() > 1 && !sides[1] && !trimBlanks(splitAt(value, ',')[1]).empty())
            warn(line, "size_mm: " + quoted(trimBlanks(splitAt(value, ',')[1])) + " has no digits: read as empty");
        for (const std::optional<int>& side : sides)
            if (side && *side > maxSide)
                return fail(line, std::string(name) + " sides are at most 16384, a limit of the bench, not " +
                                      quoted(value));
        const int width = std::max(*sides[0], 0), height = sides.size() > 1 ? std::max(sides[1].value_or(0), 0) : 0;
        // Height 0 stands for "not given" as well, so noArea tells the cases apart: "512" and
        // "512," leave it alone, "512,0" and "0" set it. It is never cleared, so a zero side in
        // either key is enough.
        if (width == 0 || (sides.size() > 1 && sides[1] && height == 0)) w.noArea = true;
        (pixels ? w.pixelWidth : w.width) = width;
        (pixels ? w.pixelHeight : w.height) = height;
        return true;
    }

    // window_size=w[,h] and window_pos=x,y: shares of the screen. One share
    // of window_size is the width's, the height following the window.
    void shares(PanelWindow& w, bool size, std::string_view value, int line)
    {
        const std::vector<std::string_view> fields = splitAt(value, ',');
        std::vector<std::optional<double>> got;
        for (std::string_view f : fields) got.push_back(leadingDouble(f));
        const double low = size ? 0 : -1;
        // A lone share is stored with height 0. That cannot be mistaken for a given height, since
        // a given one must be above 0.
        const bool one = size && got.size() == 1;
        bool fine = got.size() == 2 || one;
        for (const std::optional<double>& share : got) fine = fine && share && *share > low && *share <= 1;
        if (!fine) {
            warn(line, std::string(size ? "window_size is one or two shares of the screen, above 0"
                                        : "window_pos is two shares of the screen, from -1") +
                           " and at most 1, not " + quoted(value) + ": passed over");
        } else if (size) {
            w.hasWindowSize = true;
            w.windowWidth = *got[0];
            w.windowHeight = one ? 0 : *got[1];
        } else {
            w.hasWindowPos = true;
            w.windowX = *got[0];
            w.windowY = *got[1];
        }
    }

    bool gauge(PanelWindow& w, std::string_view value, int line)
    {
        // Counted before the line is checked, so lines passed over below use up the bound too.
        if (++gauges_ > maxPanelGauges)
            return fail(line, "more than " + std::to_string(maxPanelGauges) + " gauges in the panel, a limit of the bench");
        std::vector<std::string_view> fields = splitAt(value, ',');
        const size_t bang = fields[0].find('!');
        if (bang == std::string_view::npos) {
            warn(line, "a gauge is named as module!gauge, not " + quoted(fields[0]) + ": the line is passed over");
            return true;
        }
        PanelGauge g{.module = std::string(trimBlanks(fields[0].substr(0, bang))),
                     .gauge = std::string(trimBlanks(fields[0].substr(bang + 1))), .written = std::string(value),
                     .line = line};
        if (g.module.empty() || g.gauge.empty()) {
            warn(line, "a gauge line needs both a module and a gauge name, not " + quoted(fields[0]) +
                           ": the line is passed over");
            return true;
        }
        if (fields.size() > 5) {
            // What follows the fifth comma, unless it is only more empty fields.
            const size_t at = size_t(fields[5].data() - value.data());
            if (value.substr(at).find_first_not_of(", \t") != std::string_view::npos)
                g.parameter = std::string(trimBlanks(value.substr(at)));
            // Cuts the list to the name and four numbers; more would run past the end of `read` in
            // the loop below.
            fields.resize(5);
        }
        static const char* const names[] = {"x", "y", "width", "height"};
        std::optional<int> read[4];
        for (size_t k = 1; k < fields.size(); ++k) {
            read[k - 1] = leadingInt(fields[k]);
            if (!read[k - 1] && !trimBlanks(fields[k]).empty())
                warn(line, std::string(names[k - 1]) + " " + quoted(trimBlanks(fields[k])) +
                               " has no digits: read as empty");
        }
        g.x = read[0].value_or(0);
        g.y = read[1].value_or(0);
        // Width and height stay empty when not given, unlike x and y, because an empty side asks
        // for the gauge's default and 0 means no area.
        g.width = read[2];
        g.height = read[3];
        // Too far out or too large costs only this gauge, with a warning, whereas an oversized
        // window side in size() refuses the whole file.
        if (g.x < -maxSide || g.x > maxSide || g.y < -maxSide || g.y > maxSide) {
            warn(line, "the gauge's position lies further than 16384 out, a limit of the bench: the line is passed over");
            return true;
        }
        if (g.width.value_or(0) > maxSide || g.height.value_or(0) > maxSide) {
            warn(line, "a gauge is at most 16384 units a side, a limit of the bench: the line is passed over");
            return true;
        }
        for (std::optional<int>* side : {&g.width, &g.height})
            if (*side && **side < 0) **side = 0;
        w.gauges.push_back(std::move(g));
        return true;
    }

    // A reference, so the PanelRead must outlive the reader.
    PanelRead& read_;
    // Runs on from window to window, since the bound is for the whole panel; a reader made anew
    // for each window would lose the count.
    int gauges_ = 0;
};

} // namespace

// When `error` is set, `config` may hold the windows read so far, the last one half filled, so
// callers must look at the error first.
PanelRead readPanelConfig(std::string_view text)
{
    PanelRead read;
    IniRead ini = readIni(text);
    if (ini.error) {
        read.error = ini.error;
        return read;
    }
    PanelReader reader(read);
    // Holds indexes, not pointers, because the windows move when their vector grows.
    std::unordered_map<std::string, size_t> windowOf; // section name, lowered
    const IniSection* titles = nullptr;
    for (const IniSection& s : ini.file.sections) {
        int n = 0;
        const bool cockpit = sectionNumber(s.name, "vcockpit", n);
        if (s.line > 0 && sameWord(s.name, "window titles") && !titles) titles = &s;
        if (s.line == 0 || !(cockpit || sectionNumber(s.name, "window", n))) continue;
        // Only the same spelling, apart from case, is a repeat: [Window0] and [Window00] are two
        // windows.
        if (const auto it = windowOf.find(lowered(s.name)); it != windowOf.end()) {
            reader.warn(s.line, "section " + quoted("[" + s.name + "]") + " again: the one on line " +
                                    std::to_string(read.config.windows[it->second].line) + " counts");
            continue;
        }
        if (read.config.windows.size() >= size_t(maxPanelWindows)) {
            reader.fail(s.line, "more than " + std::to_string(maxPanelWindows) + " windows in the panel, a limit of the bench");
            return read;
        }
        // The size before the push is the new window's index, so this has to come ahead of
        // push_back.
        windowOf.emplace(lowered(s.name), read.config.windows.size());
        read.config.windows.push_back({.section = s.name, .virtualCockpit = cockpit, .line = s.line});
        if (!reader.window(read.config.windows.back(), s)) return read;
    }
    if (titles) {
        // The first title of a window counts, found by name, not by search.
        std::unordered_set<std::string> seen;
        for (const IniEntry& e : titles->entries) {
            // The insert comes first, so a bare "Window00" claims the name and a later
            // "Window00=Main" gives no title.
            if (!seen.insert(lowered(e.key)).second || !e.value) continue;
            const auto it = windowOf.find(lowered(e.key));
            // panelValue returns a view into profileString's temporary; assigning it to the title
            // copies it within the same statement, while the temporary still lives.
            if (it != windowOf.end()) read.config.windows[it->second].title = panelValue(profileString(e));
        }
    }
    return read;
}

std::string formatMessage(const PanelMessage& message, const std::string& fileName)
{
    // Only the file name is escaped here; the message text is appended as it stands.
    std::string text = escaped(fileName);
    if (message.line > 0) text.append(":").append(std::to_string(message.line));
    return text.append(": ").append(message.text);
}

// The first window in file order that matches in any of the three ways wins, so a title "1" on an
// earlier window comes before [Window01]. A number never picks a virtual cockpit by its section
// number. The pointer leads into `config`.
const PanelWindow* findPanelWindow(const PanelConfig& config, std::string_view which)
{
    if (config.windows.empty()) return nullptr;
    if (which.empty()) return &config.windows[0];
    int wanted = 0;
    const bool number = readInt(which, wanted);
    for (const PanelWindow& w : config.windows) {
        int own = 0;
        if (sameWord(w.section, which) || (!w.title.empty() && sameWord(w.title, which)) ||
            (number && !w.virtualCockpit && sectionNumber(w.section, "window", own) && own == wanted))
            return &w;
    }
    return nullptr;
}

const PanelBackground* chooseBackground(const PanelWindow& window, int screenWidth)
{
    // With file, file_1024 and file_1600, a screen 1280 wide gets the 1024 variant, 800 gets
    // `file`, and no screen gets 1600. Without `file`, 800 falls to 1024. The strict comparisons
    // keep the first of two variants of equal width.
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
    // Must come before the fallbacks: no variant fits a width of 0, so without this line `file`
    // would win over the widest variant.
    if (screenWidth <= 0) return widest ? widest : plain;
    if (fitting) return fitting;
    return plain ? plain : narrowest;
}

PanelConfig parsePanelConfig(std::string_view text, const std::string& fileName)
{
    PanelRead read = readPanelConfig(text);
    if (read.error) throw Error(formatMessage(*read.error, fileName));
    // The config is a member of the local, not the local itself, so without the move it would be
    // copied.
    return std::move(read.config);
}

// The reference leads into `config`, which must outlive it; do not pass a temporary.
const PanelWindow& choosePanelWindow(const PanelConfig& config, std::string_view which, const std::string& fileName)
{
    // findPanelWindow gives null for an empty panel too, so this is asked first to get a message
    // of its own.
    if (config.windows.empty()) throw Error(escaped(fileName) + ": no window to draw");
    const PanelWindow* w = findPanelWindow(config, which);
    if (!w) throw Error(escaped(fileName) + ": no window " + quoted(which));
    return *w;
}

} // namespace bench
