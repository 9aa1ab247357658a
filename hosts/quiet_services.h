// A panel-services table in which every entry is set, does nothing and
// answers the neutral value: a simulator with no panel behind it. Stand-in
// hosts start from it and set only the entries they record or answer
// otherwise, so that no entry is left null for a module to crash on:
//
//     PanelServices table = quietServices();
//     table.sendKeyEvent = recordKeyEvent;
//
// Only hosts include this header (the tests, perf/); no module does, so
// nothing of it is built into a module.
#pragma once

#include <cstdint>

#include "elements.h"
#include "panel_services.h"

namespace quiet {

inline void GAUGE_API ignoreRoot(ElementHeader*) {}
inline void GAUGE_API ignoreRootAndWord(ElementHeader*, uint32_t) {}
inline void GAUGE_API ignoreAreasInstall(MouseArea*, GaugeHeader*, ImageSize*) {}
inline void GAUGE_API ignoreAreas(MouseArea*, GaugeHeader*) {}

// The window opened or closed and the event taken: 1, as the bench answers.
inline int32_t GAUGE_API toggleWindow(uint32_t) { return 1; }
inline int32_t GAUGE_API takeKeyEvent(uint32_t, uint32_t) { return 1; }

// No variables: every token reads 0, as token 0 does.
inline void GAUGE_API lookUpNothing(ModuleVar* variable) { variable->value = 0; }

} // namespace quiet

constexpr PanelServices quietServices()
{
    return {
        .elementsQuery        = quiet::ignoreRoot,
        .elementsInstall      = quiet::ignoreRootAndWord,
        .elementsInitialize   = quiet::ignoreRoot,
        .elementsUpdate       = quiet::ignoreRoot,
        .elementsGenerate     = quiet::ignoreRootAndWord,
        .elementsPlot         = quiet::ignoreRoot,
        .elementsKill         = quiet::ignoreRoot,
        .mouseAreasInstall    = quiet::ignoreAreasInstall,
        .mouseAreasRegister   = quiet::ignoreAreas,
        .mouseAreasUnregister = quiet::ignoreAreas,
        .panelWindowToggle    = quiet::toggleWindow,
        .sendKeyEvent         = quiet::takeKeyEvent,
        .lookupVariable       = quiet::lookUpNothing,
    };
}
