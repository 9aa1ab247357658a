/*
 * Stands in for the host's service table and logs the calls made through it, each with its
 * operation name and its arguments as words. Constructing a RecordingServices puts its table in
 * ImportTable[0] and makes it the `current` one, which the free functions write to because the
 * table's plain function pointers carry no object; destroying it puts the former table back. Key
 * events are also kept in a list of their own, and variable lookups are answered from a map by
 * token.
 */
#include "recording_services.h"

namespace {

RecordingServices* current = nullptr;

// Takes pointers only: reinterpret_cast cannot turn a uint32_t into a wider integer, so calls with
// number arguments build their entry by hand through word().
template <class... Args>
void record(const char* operation, Args... arguments)
{
    current->calls.push_back({operation, {reinterpret_cast<uintptr_t>(arguments)...}});
}

uintptr_t word(uint32_t value) { return value; }

void GAUGE_API elementsQuery(ElementHeader* root) { record("elementsQuery", root); }
void GAUGE_API elementsInstall(ElementHeader* root, uint32_t parameter)
{
    current->calls.push_back({"elementsInstall", {reinterpret_cast<uintptr_t>(root), word(parameter)}});
    // With attachImage off the root keeps the image pointer it had.
    if (current->attachImage) {
        elementAs<StaticImage>(root)->image = &current->image;
    }
}
void GAUGE_API elementsInitialize(ElementHeader* root) { record("elementsInitialize", root); }
void GAUGE_API elementsUpdate(ElementHeader* root) { record("elementsUpdate", root); }
void GAUGE_API elementsGenerate(ElementHeader* root, uint32_t phase)
{
    current->calls.push_back({"elementsGenerate", {reinterpret_cast<uintptr_t>(root), word(phase)}});
}
void GAUGE_API elementsPlot(ElementHeader* root) { record("elementsPlot", root); }
void GAUGE_API elementsKill(ElementHeader* root) { record("elementsKill", root); }
void GAUGE_API mouseAreasInstall(MouseArea* list, GaugeHeader* gauge, ImageSize* size)
{
    record("mouseAreasInstall", list, gauge, size);
}
void GAUGE_API mouseAreasRegister(MouseArea* list, GaugeHeader* gauge) { record("mouseAreasRegister", list, gauge); }
void GAUGE_API mouseAreasUnregister(MouseArea* list, GaugeHeader* gauge) { record("mouseAreasUnregister", list, gauge); }
int32_t GAUGE_API panelWindowToggle(uint32_t windowId)
{
    current->calls.push_back({"panelWindowToggle", {word(windowId)}});
    return current->windowToggleResult;
}
int32_t GAUGE_API sendKeyEvent(uint32_t event, uint32_t value)
{
    current->calls.push_back({"sendKeyEvent", {word(event), word(value)}});
    current->keyEvents.push_back({event, value});
    return 1;
}
void GAUGE_API lookupVariable(ModuleVar* variable)
{
    record("lookupVariable", variable);
    auto found = current->variables.find(variable->token);
    // A token the test has not set reads as 0, and the lookup adds nothing to the map.
    variable->value = found != current->variables.end() ? found->second : 0.0;
}

} // namespace

RecordingServices::RecordingServices() : previous_(ImportTable[0].services)
{
    table.elementsQuery        = elementsQuery;
    table.elementsInstall      = elementsInstall;
    table.elementsInitialize   = elementsInitialize;
    table.elementsUpdate       = elementsUpdate;
    table.elementsGenerate     = elementsGenerate;
    table.elementsPlot         = elementsPlot;
    table.elementsKill         = elementsKill;
    table.mouseAreasInstall    = mouseAreasInstall;
    table.mouseAreasRegister   = mouseAreasRegister;
    table.mouseAreasUnregister = mouseAreasUnregister;
    table.panelWindowToggle    = panelWindowToggle;
    table.sendKeyEvent         = sendKeyEvent;
    table.lookupVariable       = lookupVariable;
    current = this;
    ImportTable[0].services = &table;
}

RecordingServices::~RecordingServices()
{
    ImportTable[0].services = previous_;
    // From here on active() gives null, and the recording functions must no longer be called,
    // since they write through this pointer.
    current = nullptr;
}

RecordingServices* RecordingServices::active() { return current; }
