// The simulator's panel configuration (panel.cfg), read in two layers.
//
// The file layer reads the text as the Windows profile functions read it
// (GetPrivateProfileString and its family, which the simulator reads the
// file with): lines end at CR, LF or both; a line starting with '[' and
// holding a ']' opens a section named by what lies between the '[' and the
// last ']', trimmed; any other line is an entry, its key before the first
// '=' and its value after it, both trimmed of blanks; a line without '='
// is an entry with no value. Section and key names are matched without
// regard to case, and of two sections or two keys with the same name the
// first counts. A line starting with ';' is a comment (the functions list
// no such entry). A UTF-8 byte-order mark is passed over. Nothing in the
// text is an error at this layer; only the bounds below are.
//
// The panel layer reads the windows from the entries:
//
//     [Window Titles]
//     Window00=Main panel
//
//     [Window00]
//     file=panel_background.bmp        // bitmap beside panel.cfg; file_1024= for a 1024 wide screen
//     size_mm=1024                     // units of the gauge lines: width[,height]
//     position=7                       // anchor on the screen: 0 top left ... 8 bottom right
//     window_size=1.0,0.4              // share of the screen (one number: the width's), or window_size_ratio=1.0
//     window_pos=0.0,0.6               // top-left corner, share of the screen
//     visible=1
//     ident=MAIN_PANEL
//     background_color=16,16,16
//     gauge00=Intake.Warm!intake.warm, 500, 300, 87, 95
//     gauge01=ORV_Tachometer!ORV_Tachometer, 10, 10  // default size
//     gauge02=Systems!logic, 0,0,0,0   // no area: loaded, drawn as nothing
//
//     [Vcockpit01]
//     size_mm=512,512                  // units of the gauge lines
//     pixel_size=512,512               // the texture's pixels
//     texture=$VC01
//     gauge00=ORV_Tachometer!ORV_Tachometer, 0, 0, 256
//
// `//` ends a value (the simulator reads its numbers up to it) and a line
// starting with `//` is a comment. Numbers are read as the simulator reads
// them: leading digits with an optional sign, whatever follows them passed
// over; a field with no digits is a warning and reads as empty, and an empty
// field is one not given. A gauge line names module!gauge, then x, y, width
// and height: x and y not given are 0, a width not given takes the gauge's
// default size, a height not given keeps its proportions, and a width or
// height of 0 (or below) gives the gauge no area: it stays in the window's
// list and is drawn as nothing. What follows the height (a parameter some
// gauges take) is kept in `parameter`. A section with a side of 0 in size_mm or
// pixel_size hosts its gauges and draws nothing. Keys the bench does not use
// are kept in `unused`. What the reader cannot make sense of is a warning
// (a gauge line without `!` is passed over with one); only the bounds above
// and below, limits of the bench, refuse the file.
//
// The reader throws nothing: it returns the first problem that stops it,
// with its line, and the warnings as a list.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bench {

// ---- The file layer --------------------------------------------------------

struct IniEntry {
    std::string key = {};
    std::optional<std::string> value = {}; // none: a line without '='
    int line = 0;
};

struct IniSection {
    std::string name = {}; // as written between the brackets; empty for the entries before the first section
    std::vector<IniEntry> entries = {};
    int line = 0;
};

struct IniFile {
    std::vector<IniSection> sections = {}; // in file order, repeats included
};

// Bounds on what one file may hold, far above any real panel.
constexpr int maxIniEntries = 100000;
constexpr int maxIniSections = 10000;  // section lines, repeats included
constexpr int maxPanelWindows = 256;
constexpr int maxPanelGauges = 4096;
constexpr int maxPanelWarnings = 100;  // kept; the rest are counted

struct PanelMessage {
    int line = 0; // 0: the file as a whole
    std::string text = {};
};

struct IniRead {
    IniFile file;
    std::optional<PanelMessage> error; // more entries than maxIniEntries, or sections than maxIniSections
};
IniRead readIni(std::string_view text);

// The first section of the name and its first entry of the key, any case, as
// the profile functions find them; null when there is none.
const IniSection* findSection(const IniFile& file, std::string_view name);
const IniEntry* findEntry(const IniSection& section, std::string_view key);

// An entry's value as GetPrivateProfileString gives it: one pair of matching
// quotes (" or ') around the whole value taken off.
std::string profileString(const IniEntry& entry);

// What the profile functions give for the file, one item a line: for every
// name GetPrivateProfileSectionNames lists, "[name]", then each string of
// GetPrivateProfileSection, then each key GetPrivateProfileString lists for
// the section as "key -> value" with the value it gives for that key. The
// Windows side of the check prints the same from the functions themselves.
std::string profileDump(const IniFile& file);

// ---- The panel layer -------------------------------------------------------

struct PanelGauge {
    std::string module = {}, gauge = {};
    int x = 0, y = 0;                              // units of size_mm
    std::optional<int> width = {}, height = {};    // units of size_mm; none: not given; 0: no area
    std::string written = {};                      // the line's value as written, up to a `//`
    std::string parameter = {};                    // what follows the height, for the gauge; unused by the bench
    int line = 0;

    bool hasArea() const { return width.value_or(1) > 0 && height.value_or(1) > 0; }
};

// A background bitmap: `file=` (screenWidth 0) or `file_1024=` and the like.
struct PanelBackground {
    int screenWidth = 0;
    std::string file = {};
    int line = 0;
};

struct PanelWindow {
    std::string section = {}; // "Window00", "Vcockpit01"
    std::string title = {};   // from [Window Titles], or empty
    bool virtualCockpit = false;
    int width = 0, height = 0; // size_mm; 0: not given (height: from the background or the gauges)
    int pixelWidth = 0, pixelHeight = 0; // virtual cockpit: pixel_size, 0: size_mm
    bool noArea = false;       // a side of 0 in size_mm or pixel_size: hosts its gauges, draws nothing
    std::string texture = {};
    std::vector<PanelBackground> backgrounds = {};
    int position = -1; // 0..8, -1 not given
    bool hasWindowSize = false, hasWindowPos = false;
    double windowWidth = 0, windowHeight = 0; // window_size: shares of the screen; height 0: one number given,
                                              // the height following the window's proportions
    double windowX = 0, windowY = 0;          // window_pos: shares of the screen
    double sizeRatio = 1;                     // window_size_ratio
    bool visible = true;
    std::string ident = {};
    bool hasBackground = false;
    uint32_t background = 0; // RGBA
    std::vector<PanelGauge> gauges = {};
    std::vector<IniEntry> unused = {};
    int line = 0;
};

struct PanelConfig {
    std::vector<PanelWindow> windows = {}; // in file order
    std::vector<PanelMessage> warnings = {}; // the first maxPanelWarnings
    int warningsNotKept = 0;                 // and how many more there were
};

struct PanelRead {
    PanelConfig config;
    std::optional<PanelMessage> error;
};
PanelRead readPanelConfig(std::string_view text);

// "<fileName>:<line>: <text>", or "<fileName>: <text>" for the whole file.
std::string formatMessage(const PanelMessage& message, const std::string& fileName);

// The window chosen by number ("0", "00"), section name or title; the first
// window when `which` is empty; null when there is none.
const PanelWindow* findPanelWindow(const PanelConfig& config, std::string_view which);

// The background for a screen `screenWidth` pixels wide: the variant of the
// largest width not above it, else `file=`, else the narrowest variant; with
// no screen (0), the widest variant, else `file=`. Null when there is none.
const PanelBackground* chooseBackground(const PanelWindow& window, int screenWidth);

// The throwing forms, for callers that stop at the first problem: Error
// "<fileName>:<line>: <what is wrong>"; warnings are dropped.
PanelConfig parsePanelConfig(std::string_view text, const std::string& fileName);
const PanelWindow& choosePanelWindow(const PanelConfig& config, std::string_view which, const std::string& fileName);

} // namespace bench
