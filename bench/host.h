// The bench's inner records: loaded modules, installed gauge instances with
// the host's own state for each element, and the host that ties them to the
// variable store, the aircraft and the log. Not part of the API.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "aircraft.h"
#include "bench.h"
#include "gauge_module.h"
#include "needle.h"
#include "raster.h"
#include "text.h"
#include "variables.h"

namespace bench::detail {

// A module's library, opened by the platform's loader (loader_posix.cpp,
// loader_win32.cpp).
class ModuleFile {
public:
    virtual ~ModuleFile() = default;
    virtual GaugeLinkage* linkage() = 0;
    virtual GaugeImportEntry* imports() = 0;
    virtual bool bitmapBytes(uint32_t id, std::vector<uint8_t>& bytes) = 0;
    virtual std::string bitmapPlace(uint32_t id) = 0; // where it was looked for, for messages
};
// Throws Error naming the file when the module cannot be opened.
std::unique_ptr<ModuleFile> openModuleFile(const std::string& gaugeDir, const std::string& module);
// ../gauges beside the running program.
std::string defaultGaugeDir();
#if defined(__wasm__)
// The bytes of a module's bitmap, handed over by the page before the module is
// opened (loader_wasm.cpp).
void provideBitmap(std::string_view module, uint32_t id, std::vector<uint8_t> bytes);
#endif

struct LoadedModule {
    std::string name;
    std::unique_ptr<ModuleFile> file; // null for a module already in the process
    GaugeLinkage* linkage = nullptr;
    GaugeImportEntry* imports = nullptr;
    std::function<bool(uint32_t, std::vector<uint8_t>&)> bitmapBytes;
    std::function<std::string(uint32_t)> bitmapPlace;
    std::map<uint32_t, std::unique_ptr<Bitmap>> bitmaps; // converted once, shared by instances

    // Throws Error naming the module and the bitmap when it is missing or damaged.
    const Bitmap& bitmap(uint32_t id);
};

// What the host keeps for one element of one installed instance.
struct ElementState {
    ElementHeader* element = nullptr;
    int depth = 0;
    std::vector<FailureRecord> failures = {};
    uint32_t failureAction = 0; // of the first active failure; 0 when none

    // What the element shows, kept between updates: needle angle; icon
    // state; slider x and y displacement; sprite x, y and angle.
    double shown[3] = {};
    bool hasShown = false;

    std::vector<TablePoint> table = {}; // needle rows
    std::vector<double> tableAngles = {};

    const Bitmap* bitmap = nullptr;    // needle, slider, static image, sprite texture
    std::vector<const Bitmap*> states = {}; // icon, by state
    const Bitmap* mask = nullptr;      // sprite window

    std::unique_ptr<char[]> text = {}; // text field buffer handed to the module
    size_t textCapacity = 0;
    std::unique_ptr<GlyphSet> glyphs = {};
};

struct Host;
struct LayerCache;

struct Instance {
    Host* host = nullptr;
    LoadedModule* module = nullptr;
    GaugeHeader* header = nullptr;
    ElementHeader* root = nullptr;
    std::string gaugeName;
    Placement placement;
    int bitmapWidth = 0, bitmapHeight = 0;
    int width = 0, height = 0; // displayed
    ImageRecord imageRecord;
    std::vector<ElementState> elements; // tree order: element before its children
    bool installed = false;

    MouseArea* areaList = nullptr;
    bool areasActive = false;
    std::vector<MouseArea*> childAreas;
    std::vector<int> childRows;
    uint32_t helpId = 0;
    std::set<uint32_t> lookedUp;
    std::shared_ptr<LayerCache> layerCache; // layer_cache.cpp

    std::string label() const { return module->name + "!" + gaugeName; }
    double scaleX() const { return double(width) / bitmapWidth; }
    double scaleY() const { return double(height) / bitmapHeight; }
};

// The pointer: one button.
struct Pointer {
    bool down = false;
    Instance* instance = nullptr; // the gauge that took the press
    int area = -1;                // index into its childAreas, or -1
    int x = 0, y = 0;             // last position, displayed pixels of that gauge
};

struct Host {
    Options options;
    Variables variables;
    Aircraft aircraft;
    std::set<uint32_t> activeFailures;
    std::map<uint32_t, bool> windowsOpen; // panel windows the gauges toggled
    std::vector<LogEntry> log;
    uint64_t frame = 0;
    std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>> modules;
    std::vector<std::unique_ptr<Gauge>> gauges;
    std::vector<std::unique_ptr<Instance>> instances;
    Pointer pointer;
    std::shared_ptr<const Font> font;
    int panelWidth = 0, panelHeight = 0;

    // What the panel services draw onto during a draw routine.
    Surface surface;
    // A failure inside a panel service, raised once the module's routine has returned.
    std::string pendingError;

    LoadedModule& module(std::string_view name);
    const Font& textFont();
    void keyEvent(Instance& instance, uint32_t event, uint32_t value, bool fromCallback);
};

// The instance the panel services act for. Set around every call into a
// module; on entry the instance's records are attached to the module's
// (the root's image record, the text buffers), so that two instances of one
// gauge each see their own size and text.
Instance* currentInstance();

class CurrentScope {
public:
    explicit CurrentScope(Instance& instance);
    ~CurrentScope();
    CurrentScope(const CurrentScope&) = delete;
    CurrentScope& operator=(const CurrentScope&) = delete;

private:
    Instance* previous_;
};

// Throws the failure a panel service met, if any, and forgets it.
void raisePending(Host& host);

// Runs `call` (a call into the module) for the instance.
template <class F>
void callInto(Instance& instance, F&& call)
{
    {
        CurrentScope scope(instance);
        call();
    }
    raisePending(*instance.host);
}

void addModuleInProcess(Host& host, std::string_view name, GaugeLinkage* linkage, GaugeImportEntry* imports,
                        std::function<bool(uint32_t, std::vector<uint8_t>&)> bitmaps);

// The table every loaded module's ImportTable is pointed at (services.cpp).
PanelServices* panelServices();

// The host side of the element rules (update.cpp, plot.cpp) and of the mouse
// (mouse.cpp).
void installElements(Instance& instance);
void releaseElements(Instance& instance);
void attachRecords(Instance& instance);
void updateElements(Instance& instance);
void plotElements(Instance& instance, const Surface& surface);
// One element of the drawing pass (plot.cpp): whether it is drawn at all, the
// bitmap an icon shows, and the element drawn.
bool plotted(const ElementState& s);
const Bitmap* iconBitmap(const Instance& instance, const ElementState& s);
void plotElement(const Instance& instance, const ElementState& s, const Surface& surface);
// The drawing pass with runs of unchanged layers drawn from kept pictures
// (layer_cache.cpp); false when the gauge does not lie wholly on the target.
bool plotThroughCache(Instance& instance, const Surface& surface);
void readMouseAreas(Instance& instance, MouseArea* list);
int areaAt(const Instance& instance, int x, int y);
bool pointerPress(Host& host, Instance& instance, int x, int y);
bool pointerMove(Host& host, int x, int y);
void pointerRelease(Host& host);
void pointerRepeat(Host& host);
// Calls the instance's draw routine onto the picture, its top-left corner at the origin.
void drawInstance(Instance& instance, Image& picture, int originX, int originY);

} // namespace bench::detail
