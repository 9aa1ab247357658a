// The native modules as the simulator meets them, reduced to what one panel
// update costs the modules themselves.
//
// Every module is loaded as a shared library and handed a stand-in table of
// panel services whose lookupVariable answers from a small fixed store. At
// set-up each gauge's element tree is walked once, parent before children,
// and the value callbacks are collected in update order: version 610
// callbacks from the inline slots with their binding, version 700 callbacks
// from the trailing slots with their element, slider and sprite axes
// included. An update then calls exactly those, and each version 700 gauge
// callback with service request 6; nothing is looked up or allocated on the
// way.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "gauge_module.h"

namespace perf {

// The stand-in's store answers tokens below storeTokens, from the flight of
// flight.h.
constexpr uint32_t storeTokens = 512;

// One value callback as the update calls it: exactly one of the two
// callback slots is set.
struct ValueCall {
    ValueCallback        callback610 = nullptr;
    ModuleVar*           binding     = nullptr;
    ElementValueCallback callback700 = nullptr;
    ElementHeader*       element     = nullptr;
};

// A binding the host refreshes from the store before an update.
struct Feed {
    ModuleVar* binding = nullptr;
    uint32_t   token   = 0;
};

// One gauge of the panel: its calls are calls[firstCall .. firstCall + callCount).
struct GaugePlan {
    std::string   module;
    std::string   name;
    GaugeHeader*  header        = nullptr;
    GaugeCallback gaugeCallback = nullptr; // version 700 only
    size_t        firstCall     = 0;
    size_t        callCount     = 0;
    size_t        firstFeed     = 0;
    size_t        feedCount     = 0;
};

struct Panel {
    std::vector<GaugePlan> gauges;
    std::vector<ValueCall> calls;
    std::vector<Feed>      feeds;
};

// Loads every module <gaugeDir>/<module>.so, points its ImportTable at the
// stand-in services and collects its gauges' calls. Throws std::runtime_error
// naming what could not be loaded.
Panel loadPanel(const std::string& gaugeDir, const std::vector<std::string>& modules);

// Makes frame `frame` (taken modulo flightFrames) of the flight the
// simulator's state: what lookupVariable answers and what refreshBindings
// writes.
void selectFrame(size_t frame);

// Writes the current frame's variables into the bindings of gauges
// [first, first + count) of the panel, as the host does before it calls the
// callbacks.
void refreshBindings(const Panel& panel, size_t first, size_t count);

// One update of gauges [first, first + count): per gauge its version 700
// gauge callback with request 6, then its value callbacks in tree order.
// Returns the sum of the callbacks' results, for the caller to keep.
double updateGauges(const Panel& panel, size_t first, size_t count);

} // namespace perf
