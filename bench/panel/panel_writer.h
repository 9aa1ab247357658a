// A panel configuration (panel.cfg) written back as it was read, changed
// only where it is edited.
//
// PanelText holds the file as bytes: a UTF-8 byte-order mark when it starts
// with one, then its lines, each with its own end (CR LF, LF, CR, or none on
// a last line without one), so that bytes() gives back exactly what came in.
// Nothing is decoded: Latin-1, UTF-8 and bytes that are neither pass through.
//
// An edit finds its window and its keys by the reader's rules
// (panel_config.h): the first section of the name counts, and in it the
// first entry of the key, any case; comment lines (';', '//') and lines
// without '=' are no entries. It changes the numbers of one line and leaves
// the rest of the line as it stands: the blanks around each number, what
// follows a number after a blank (a note the simulator passes over), the
// quotes around the value, the fields after a gauge's height and a `//`
// note; a field whose number runs into other characters ("12px", "3.7") or
// that has none is written anew, an empty one filled where it stands. A
// line it adds takes the indentation, the blanks around '=' and between the
// fields and the line end of the line it follows.
//
//   place     gaugeNN=module!gauge, x, y[, width[, height]], a line the
//             reader reads as a gauge: the numbers given replace the line's
//             own; those not given stay as written (a line without a width
//             gets one when the edit gives one)
//   add       a line after the section's last gauge line (else after its
//             last entry, else after its header) with the number after the
//             section's highest gauge number, as many digits as that line's
//             (at least two), and the gauge's default size unless a width is
//             given
//   delete    the gauge's line (also one the reader passes over), and any
//             later line of the same key in the section, which the reader
//             passes over and would read instead
//   size_mm, position, visible, background_color, file
//             the window's entry, its numbers (or bitmap) replaced; where
//             the window has none, one is added after the last entry before
//             its first gauge line (else after its header)
//
// Edits return what is wrong as a value and throw nothing, for the page's
// core as for the command line: a window or gauge that is not there, a number
// outside what the reader takes, a name that would not read back as written.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "panel_config.h"

namespace bench {

struct PanelLine {
    std::string text = {}; // without its end
    std::string end = {};  // "\r\n", "\n", "\r", or "" on a last line without one
};

class PanelText {
public:
    PanelText() = default;
    explicit PanelText(std::string_view bytes);

    std::string bytes() const;
    bool byteOrderMark() const { return byteOrderMark_; }
    const std::vector<PanelLine>& lines() const { return lines_; }
    std::vector<PanelLine>& lines() { return lines_; }

private:
    bool byteOrderMark_ = false;
    std::vector<PanelLine> lines_;
};

struct PanelEdit {
    enum Kind { place, add, remove, sizeMm, position, visible, backgroundColor, backgroundFile };
    Kind kind = place;
    std::string section = {}; // the window's section: "Window00", "Vcockpit01", any case
    std::string key = {};     // place, remove: "gauge03"
    std::string module = {}, gauge = {}; // add
    // place, add: x, y[, width[, height]] (add: none is 0, 0); sizeMm: width[,
    // height]; position: 0 to 8; visible: 0 or 1; backgroundColor: r, g, b
    std::vector<int> numbers = {};
    std::string file = {}; // backgroundFile
};

struct PanelEditResult {
    std::string error = {}; // what is wrong, nothing changed; empty: done
    std::string key = {};   // the key written or removed ("gauge07")
    int line = 0;           // the line changed, added or removed, from 1
};

PanelEditResult applyPanelEdit(PanelText& text, const PanelEdit& edit);

// A file sent through the reader and the writer with its edits applied in
// turn, checked: the file must read (the reader's first problem, with its
// line, else), every edit must apply, and the result must read to the
// layout the edits ask for and to no other; otherwise `bytes` is empty and
// `error` says why (line 0: no line of the file read).
struct PanelRewrite {
    std::string bytes = {};
    std::optional<PanelMessage> error = {};
    std::vector<PanelEditResult> done = {}; // one per edit, its line that in `bytes` (0: deleted)
};
PanelRewrite rewritePanel(std::string_view bytes, const std::vector<PanelEdit>& edits);

// The keys of the window's gauges as written ("gauge00", "Gauge7"), in the
// order the reader lists the gauges: the first line of each key; none when
// the file has no such window.
std::vector<std::string> panelGaugeKeys(const PanelText& text, std::string_view section);

// An edit as the command line and the page write it, the section before the
// first ':':
//
//   Window00:gauge03=x,y[,width[,height]]                 place
//   Window00:gauge03=delete                                remove
//   Window00:gauge=Module!gauge[,x,y[,width[,height]]]     add
//   Window00:size_mm=width[,height]
//   Window00:position=7
//   Window00:visible=0
//   Window00:background_color=16,16,16
//   Window00:file=panel_background.bmp
//
// Returns what is wrong with the text, or nothing.
std::string parsePanelEdit(std::string_view text, PanelEdit& edit);

} // namespace bench
