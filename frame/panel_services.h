// The simulator's table of panel operations, as the modules see it.
//
// The simulator writes the address of its table into ImportTable when it
// loads a module; every call reads the address afresh through services().
// Entries sit at fixed byte offsets of the 32-bit table (0x60 to 0xA0); the
// slots in between belong to operations the modules never call.
#pragma once

#include <cstddef>
#include <cstdint>

// Every routine that crosses between the simulator and a module uses the
// Windows API calling convention in the 32-bit build. Natively it is the
// platform's default.
#if defined(_WIN32) && !defined(_WIN64)
#define GAUGE_API __stdcall
#else
#define GAUGE_API
#endif

struct ElementHeader;
struct ModuleVar;
struct MouseArea;
struct GaugeHeader;
struct ImageSize;

struct PanelServices {
    void* unusedEntries[0x60 / 4] = {};
    void(GAUGE_API* elementsQuery)(ElementHeader* root) = nullptr;
    void(GAUGE_API* elementsInstall)(ElementHeader* root, uint32_t parameter) = nullptr;
    void(GAUGE_API* elementsInitialize)(ElementHeader* root) = nullptr;
    void(GAUGE_API* elementsUpdate)(ElementHeader* root) = nullptr;
    void(GAUGE_API* elementsGenerate)(ElementHeader* root, uint32_t phase) = nullptr;
    void(GAUGE_API* elementsPlot)(ElementHeader* root) = nullptr;
    void* unusedEntry0x78 = nullptr;
    void(GAUGE_API* elementsKill)(ElementHeader* root) = nullptr;
    void(GAUGE_API* mouseAreasInstall)(MouseArea* list, GaugeHeader* gauge, ImageSize* backgroundSize) = nullptr;
    void(GAUGE_API* mouseAreasRegister)(MouseArea* list, GaugeHeader* gauge) = nullptr;
    void(GAUGE_API* mouseAreasUnregister)(MouseArea* list, GaugeHeader* gauge) = nullptr;
    int32_t(GAUGE_API* panelWindowToggle)(uint32_t windowId) = nullptr;
    int32_t(GAUGE_API* sendKeyEvent)(uint32_t event, uint32_t value) = nullptr;
    void* unusedEntries0x94[3] = {};
    void(GAUGE_API* lookupVariable)(ModuleVar* variable) = nullptr;
};

// Byte offset of a table entry: the 32-bit offset natively scales with the
// pointer size, since every slot of the table is one pointer.
constexpr std::size_t servicesSlot(std::size_t offset32) { return offset32 / 4 * sizeof(void*); }

static_assert(offsetof(PanelServices, elementsQuery)        == servicesSlot(0x60));
static_assert(offsetof(PanelServices, elementsInstall)      == servicesSlot(0x64));
static_assert(offsetof(PanelServices, elementsInitialize)   == servicesSlot(0x68));
static_assert(offsetof(PanelServices, elementsUpdate)       == servicesSlot(0x6C));
static_assert(offsetof(PanelServices, elementsGenerate)     == servicesSlot(0x70));
static_assert(offsetof(PanelServices, elementsPlot)         == servicesSlot(0x74));
static_assert(offsetof(PanelServices, elementsKill)         == servicesSlot(0x7C));
static_assert(offsetof(PanelServices, mouseAreasInstall)    == servicesSlot(0x80));
static_assert(offsetof(PanelServices, mouseAreasRegister)   == servicesSlot(0x84));
static_assert(offsetof(PanelServices, mouseAreasUnregister) == servicesSlot(0x88));
static_assert(offsetof(PanelServices, panelWindowToggle)    == servicesSlot(0x8C));
static_assert(offsetof(PanelServices, sendKeyEvent)         == servicesSlot(0x90));
static_assert(offsetof(PanelServices, lookupVariable)       == servicesSlot(0xA0));
