// The bench's PanelServices table: the entries the modules call, with the
// frame's types and calling convention, so the Windows build of the bench
// meets a .gau exactly as the simulator would. Each entry acts for the
// instance the bench is calling into; nothing thrown inside may cross back
// into the module, so failures wait in Host::pendingError until the
// module's routine has returned.
#include <exception>

#include "element_pass.h"
#include "error.h"
#include "services.h"
#include "mouse.h"

namespace bench::detail {
namespace {

// Set by CurrentScope for the length of a call into a module, null outside one. The entries find
// their instance here, as their arguments carry only the module's own records.
Instance* current = nullptr;

// Runs an entry's body for the current instance and turns an exception into text in pendingError.
// The first message is kept, so a later failure in the same call cannot hide the earlier one.
template <class F>
void guarded(F&& f)
{
    if (!current) return; // a call from outside any bench call: nothing to act for
    try {
        f(*current);
    } catch (const std::exception& e) {
        if (current->host->pendingError.empty()) current->host->pendingError = e.what();
    } catch (...) {
        if (current->host->pendingError.empty()) current->host->pendingError = "unknown failure";
    }
}

void checkRoot(Instance& i, ElementHeader* root)
{
    if (root != i.root) throw Error(i.label() + " called the panel services with another gauge's root element");
}

void GAUGE_API elementsQuery(ElementHeader*) {}

// installElements drops an earlier install first and sets installed only near its end, so after a
// failed install the update and plot entries draw and change nothing.
void GAUGE_API elementsInstall(ElementHeader* root, uint32_t)
{
    guarded([&](Instance& i) {
        checkRoot(i, root);
        installElements(i);
    });
}

void GAUGE_API elementsInitialize(ElementHeader*) {}

void GAUGE_API elementsUpdate(ElementHeader* root)
{
    guarded([&](Instance& i) {
        checkRoot(i, root);
        if (i.installed) updateElements(i);
    });
}

void GAUGE_API elementsGenerate(ElementHeader*, uint32_t) {}

void GAUGE_API elementsPlot(ElementHeader* root)
{
    guarded([&](Instance& i) {
        checkRoot(i, root);
        if (i.installed && i.host->surface.target) plotElements(i, i.host->surface);
    });
}

// Takes the instance's image record and text buffers out of the module's elements and clears
// installed, so update and plot do nothing until the next install.
void GAUGE_API elementsKill(ElementHeader* root)
{
    guarded([&](Instance& i) {
        checkRoot(i, root);
        releaseElements(i);
    });
}

void GAUGE_API mouseAreasInstall(MouseArea* list, GaugeHeader*, ImageSize*)
{
    guarded([&](Instance& i) { readMouseAreas(i, list); });
}

void GAUGE_API mouseAreasRegister(MouseArea* list, GaugeHeader*)
{
    // Null, or a list other than the one readMouseAreas last stored, switches the areas off.
    // Storing a list switches them off too, so registering has to follow installing.
    guarded([&](Instance& i) { i.areasActive = list != nullptr && list == i.areaList; });
}

void GAUGE_API mouseAreasUnregister(MouseArea*, GaugeHeader*)
{
    guarded([&](Instance& i) { i.areasActive = false; });
}

int32_t GAUGE_API panelWindowToggle(uint32_t windowId)
{
    guarded([&](Instance& i) {
        bool& open = i.host->windowsOpen[windowId];
        open = !open;
        i.host->log.push_back({.kind = LogEntry::Kind::windowToggle, .update = i.host->updates, .gauge = i.label(),
                               .code = windowId, .value = open ? 1 : 0});
    });
    // The module gets 1 even when the body failed; the failure surfaces later through
    // raisePending.
    return 1;
}

int32_t GAUGE_API sendKeyEvent(uint32_t event, uint32_t value)
{
    guarded([&](Instance& i) { i.host->keyEvent(i, event, value, true); });
    return 1;
}

void GAUGE_API lookupVariable(ModuleVar* variable)
{
    if (!variable) return;
    // Zeroed first, so the variable reads 0 when no instance is current or the lookup throws.
    variable->value = 0;
    guarded([&](Instance& i) {
        variable->value = variable->token != 0 ? i.host->variables.get(variable->token) : 0.0;
        i.lookedUp.insert(variable->token);
    });
}

PanelServices table = [] {
    PanelServices t;
    t.elementsQuery        = elementsQuery;
    t.elementsInstall      = elementsInstall;
    t.elementsInitialize   = elementsInitialize;
    t.elementsUpdate       = elementsUpdate;
    t.elementsGenerate     = elementsGenerate;
    t.elementsPlot         = elementsPlot;
    t.elementsKill         = elementsKill;
    t.mouseAreasInstall    = mouseAreasInstall;
    t.mouseAreasRegister   = mouseAreasRegister;
    t.mouseAreasUnregister = mouseAreasUnregister;
    t.panelWindowToggle    = panelWindowToggle;
    t.sendKeyEvent         = sendKeyEvent;
    t.lookupVariable       = lookupVariable;
    return t;
}();

} // namespace

PanelServices* panelServices() { return &table; }

// Remembers the instance that was current before, so that scopes can nest and the destructor hands
// back to the outer call.
CurrentScope::CurrentScope(Instance& instance) : previous_(current)
{
    current = &instance;
    attachRecords(instance);
}

CurrentScope::~CurrentScope() { current = previous_; }

void raisePending(Host& host)
{
    if (host.pendingError.empty()) return;
    std::string message;
    // Swapping empties pendingError before the throw, so the next call into a module does not
    // report this failure again.
    message.swap(host.pendingError);
    throw Error(message);
}

} // namespace bench::detail
