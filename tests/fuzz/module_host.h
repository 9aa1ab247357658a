// A tiny host for the module fuzzers, and the rules each module's results are
// held to.
//
// The host stands in for the simulator's panel services: install attaches an
// image record of any size (0 and negative included) and a text buffer of
// exactly the declared length; update walks the element tree parent first,
// refreshes every binding from a variable store and calls the value
// callbacks of the header's version; lookupVariable answers with whatever
// double the fuzz input names. The driver turns the input into a sequence of
// operations (set variables, update, click any callback area at any point
// with any flags, resize, install and kill, version 700 gauge callbacks) and
// checks after each one that every result obeys the module's rules below.
//
// One fuzzer binary per module: module_host.cpp plus the module's sources,
// the frame, and one rules file rules/<Module>.cpp defining moduleRules().
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "gauge_module.h"
#include "element_rules.h"

namespace fuzz {

// Which binding of an element a value callback serves.
enum Slot : int {
    sourceSlot    = rules::firstSlot, // needles, icons, the text field; a slider's or sprite's axisX
    axisYSlot     = rules::ySlot,
    axisAngleSlot = rules::angleSlot,
};

// "" when a result is what the module documents, otherwise what is wrong.
using ResultRule = std::function<std::string(ElementHeader* element, double result)>;

struct ResultRow {
    ElementHeader* element = nullptr;
    int            slot    = sourceSlot;
    ResultRule     rule;
    const char*    why = "";
};

// A key event a module may send, with the range of its value.
struct KeyEventRow {
    uint32_t event   = 0;
    uint32_t lowest  = 0;
    uint32_t highest = 0;
};

struct SentKeyEvent {
    uint32_t event = 0;
    uint32_t value = 0;
};

// What a mouse callback returns, how many key events one call may send, and
// what one call does: `before` notes the state, `after` checks the change and
// the events sent ("" when they are as documented).
struct ClickRow {
    MouseCallback callback = nullptr;
    int32_t       result   = 0;
    bool          returnsWindowToggle = false; // returns what panelWindowToggle returned
    int           fewestKeyEvents     = 0;
    int           mostKeyEvents       = 0;
    std::function<void()> before = [] {};
    std::function<std::string(const PointerPosition& at, const std::vector<SentKeyEvent>& sent)> after =
        [](const PointerPosition&, const std::vector<SentKeyEvent>&) { return std::string(); };
};

// One call of a version 700 gauge callback as the host saw it.
struct GaugeCallbackCall {
    GaugeHeader*                             gauge     = nullptr;
    uint32_t                                 serviceId = 0;
    std::vector<std::pair<uint32_t, double>> lookups;     // token and the value answered
    std::vector<uint32_t>                    flagsBefore; // imageFlags by list position
    std::vector<uint32_t>                    flagsAfter;
};

struct Rules {
    std::vector<ResultRow>   results;      // every value callback has a row
    std::vector<ClickRow>    clicks;       // every mouse callback has a row
    std::vector<KeyEventRow> keyEvents;    // sent from mouse callbacks only
    std::vector<uint32_t>    lookupTokens; // tokens the module may look up
    std::vector<uint32_t>    windows;      // panel windows a click may toggle
    // The module's state inside its documented set; "" when it is.
    std::function<std::string()> state = [] { return std::string(); };
    // Puts the module's state back as it is at load.
    std::function<void()> reset = [] {};
    // Checks a version 700 gauge callback's effect.
    std::function<std::string(const GaugeCallbackCall&)> gaugeCallback = [](const GaugeCallbackCall&) {
        return std::string();
    };
};

// Defined by each module's rules file.
const Rules& moduleRules();

// ---- building blocks for the rules ------------------------------------------

// The current value of an element's binding for a slot.
double bindingValue(ElementHeader* element, int slot);

// Equal, or both not a number; +0 and -0 differ.
bool sameValue(double a, double b);

// Finite and within lowest..highest.
ResultRule within(double lowest, double highest);
// A whole number within lowest..highest.
ResultRule wholeWithin(double lowest, double highest);
// Exactly what the formula gives (not-a-number where it gives not-a-number).
ResultRule equals(std::function<double(ElementHeader*)> formula);
// Both rules hold.
ResultRule both(ResultRule first, ResultRule second);

// The text the host's buffer holds for a text field, "" without one; one
// character longer than the field when it is not terminated within it.
std::string textOf(ElementHeader* element);

// Gives a failure message its context.
std::string describe(double value);

} // namespace fuzz
