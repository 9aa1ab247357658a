// The bench: a stand-in simulator that loads our gauge modules, feeds them
// variable values, presses and drags the pointer on them and draws them.
//
//     bench::Bench bench({.gaugeDir = "build/native/gauges"});
//     bench::Gauge& gauge = bench.add("Intake.Warm", "intake.warm");
//     bench.set("carb_heat", 0);
//     bench.update();
//     bench::savePng(gauge.render(), "off.png");
//     gauge.press(40, 40);                 // displayed pixels of the gauge;
//     gauge.release();                     // update() while pressed holds,
//                                          // move() while pressed drags
//     bench.update();                      // the aircraft has toggled token 141
//     bench::savePng(gauge.render(), "on.png");
//     for (const bench::LogEntry& e : bench.log()) std::puts(bench::format(e).c_str());
//
// The host's rules (update order, needles, icons, sliders, sprites, text,
// mouse, failures) are written where they are carried out, in host/: the
// element pass in update.cpp and plot.cpp, needles in needle.h, the mouse in
// mouse.cpp, the stand-in aircraft in aircraft.h; the pixels in drawing/
// (drawing.h, text.h). One bench runs on one thread; several may exist, one
// call at a time. The readers of outside input are pure functions over
// bytes: decodeBitmap (drawing/bitmap.h), parsePanelConfig
// (panel/panel_config.h), parseScenario (scenario/scenario.h).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "error.h"
#include "image.h"
#include "values.h"

struct GaugeLinkage;
struct GaugeImportEntry;
struct ElementHeader;
struct MouseArea;

namespace bench {

class Font;
class Gauge;

namespace detail {
struct Host;
struct Instance;
} // namespace detail

// The pointer on the panel: whether its button is down, the gauge that took
// the press and the pointer's last position, in displayed pixels of that
// gauge (the position a mouse callback was handed).
struct PointerState {
    bool down = false;
    const Gauge* gauge = nullptr;
    int x = 0, y = 0;
};

// One placed and installed gauge. Pointer positions are in displayed pixels
// of the gauge, (0, 0) its top-left corner.
class Gauge {
public:
    const std::string& module() const;
    const std::string& name() const;
    std::string label() const; // Module!gauge
    uint32_t version() const;
    int width() const; // displayed size
    int height() const;
    int bitmapWidth() const; // background bitmap size
    int bitmapHeight() const;
    const Placement& placement() const;
    uint32_t defaultSize() const; // the width its header asks for on a panel

    // Pointer actions. press finds the child area under the point and makes it
    // respond to the click; move follows a drag; release lets go. Returns
    // whether an area responded.
    bool press(int x, int y);
    bool move(int x, int y);
    void release();
    // The cursor shape and help identifier over a point (-1 and the gauge's
    // help identifier off any area).
    int32_t cursorAt(int x, int y) const;
    uint32_t helpId() const;

    std::vector<AreaInfo> areas() const;
    // The list the areas were read from (version 700: the header's; 610: the
    // one install handed over), the module's own rows; null for none.
    const MouseArea* areaList() const;
    std::vector<ElementView> elementViews() const;
    std::vector<Layer> layers() const; // what the drawing pass draws, in its order
    // The module's own record of an element, by its place in tree order (as
    // in elementViews); throws std::out_of_range past the last.
    ElementHeader& element(size_t index);
    // Tokens its elements are bound to, and those its callbacks have asked
    // for with lookupVariable so far, ascending.
    std::vector<uint32_t> tokensRead() const;
    std::vector<uint32_t> failureKeys() const;
    // A listing of the element tree and the mouse areas.
    std::string describe() const;

    // Draws the gauge as it stands after the last update, alone (see-through
    // pixels transparent) or onto a picture at its placement.
    Image render();
    void drawOnto(Image& picture);
    // Draws the layers one by one at its placement, without the gauge's draw
    // routine and without the kept pictures of steady layers: the plain
    // drawing pass, whose pixels the faster one gives.
    void drawLayers(Image& picture) const;

private:
    friend class Bench;
    explicit Gauge(detail::Instance* instance) : instance_(instance) {}
    detail::Instance* instance_;
};

class Bench {
public:
    explicit Bench(Options options = {});
    ~Bench();
    Bench(const Bench&) = delete;
    Bench& operator=(const Bench&) = delete;

    // Loads the module if needed, finds the gauge by name and installs it.
    // Throws Error for an unknown module or gauge, a missing or damaged
    // bitmap, a gauge that breaks the host's rules.
    Gauge& add(std::string_view module, std::string_view gauge, const Placement& placement = {});
    // Whether the module is there to load (loading it): false for a name no
    // module file can have and a module that is not there. Throws Error for
    // a module that is there and cannot be loaded.
    bool hasModule(std::string_view module);
    // The gauge names of a module, in its own order.
    std::vector<std::string> gaugeNames(std::string_view module);
    const std::vector<std::unique_ptr<Gauge>>& gauges() const;

    // A module that is already in this process (tests): its records, and the
    // bytes of its bitmaps by identifier (false: the module has no such bitmap).
    void addModule(std::string_view name, GaugeLinkage* linkage, GaugeImportEntry* imports,
                   std::function<bool(uint32_t id, std::vector<uint8_t>& bytes)> bitmaps);

    // Variables by token or friendly name (variables.h); throw Error for a
    // name the bench does not know.
    void set(uint32_t token, double value);
    void set(std::string_view nameOrToken, double value);
    double get(uint32_t token) const;
    void setFailure(uint32_t failureKey, bool active);

    // One panel cycle: held areas repeat, the aircraft's time passes, version
    // 700 gauges get service request 6, every gauge updates.
    void update();
    uint64_t updates() const; // done so far

    // The pointer on the panel: the topmost gauge under a press receives it,
    // and keeps it until release. Returns whether an area responded.
    bool press(int x, int y);
    bool move(int x, int y);
    void release();
    Gauge* gaugeAt(int x, int y);
    PointerState pointer() const;

    // The panel: all gauges at their placements, in the order added, on a
    // picture of the panel's size (by default the smallest that holds them).
    void setPanelSize(int width, int height);
    int panelWidth() const;
    int panelHeight() const;
    Image render(uint32_t background = clearPixel);

    const std::vector<LogEntry>& log() const;
    void clearLog();

private:
    std::unique_ptr<detail::Host> host_;
    std::vector<std::unique_ptr<Gauge>> gauges_; // in the order added, one per instance of the host
};

} // namespace bench
