// The host: the bench's inner records (loaded modules, installed gauge
// instances with the host's own state for each element, the pointer) and the
// host that ties them to the variable store, the aircraft and the log; the
// files beside this one carry out its rules. Not part of the API.
#pragma once

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "aircraft.h"
#include "gauge_module.h"
#include "module_file.h"
#include "needle.h"
#include "drawing.h"
#include "text.h"
#include "values.h"
#include "variables.h"

namespace bench::detail {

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
    uint64_t updates = 0;
    std::map<std::string, std::unique_ptr<LoadedModule>, std::less<>> modules;
    std::vector<std::unique_ptr<Instance>> instances;
    Pointer pointer;
    std::shared_ptr<const Font> font;
    int panelWidth = 0, panelHeight = 0;

    // What the panel services draw onto during a draw routine.
    Surface surface;
    // A failure inside a panel service, raised once the module's routine has returned.
    std::string pendingError;

    // A loaded module, loaded now if need be; throws Error for a name no
    // module file can have and for a module that is not there.
    LoadedModule& module(std::string_view name);
    // The same, null for those two (`looked`: what was looked for); throws
    // Error for a module that is there and cannot be loaded.
    LoadedModule* findModule(std::string_view name, std::string& looked);
    const Font& textFont();
    void keyEvent(Instance& instance, uint32_t event, uint32_t value, bool fromCallback);
};

// Loading (loading.cpp): a module that is already in the process joins the
// host's modules.
void addModuleInProcess(Host& host, std::string_view name, GaugeLinkage* linkage, GaugeImportEntry* imports,
                        std::function<bool(uint32_t, std::vector<uint8_t>&)> bitmaps);

// A name from a module's own records (a gauge's, a font's): at most 256
// bytes, empty for none.
inline std::string boundedName(const char* name)
{
    if (!name) return {};
    return std::string(name, strnlen(name, 256));
}

} // namespace bench::detail
