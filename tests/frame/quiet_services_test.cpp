// The quiet table that stand-in hosts start from: a null entry in it would
// crash the first module that calls that entry, and an answer other than the
// neutral one would change what a module does in a test that never meant to
// look at that entry.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "gauge_module.h"
#include "quiet_services.h"

namespace {

// What a module hands the table; the entries must leave all of it as it was
// (the variable aside, which lookupVariable answers into).
struct Records {
    StaticImage root     = {.header = {.kind = staticImageKind, .bitmapId = 0x1000}};
    MouseArea   areas[2] = {parentRow(), endOfListRow()};
    ImageSize   size     = {150, 150};
    ModuleVar   variable = {.token = 61, .value = 123.5};
};

bool sameBytes(const Records& a, const Records& b)
{
    return std::memcmp(&a.root, &b.root, sizeof a.root) == 0 && std::memcmp(a.areas, b.areas, sizeof a.areas) == 0 &&
           std::memcmp(&a.size, &b.size, sizeof a.size) == 0;
}

struct QuietRow {
    const char* entry;
    size_t      offset32;
    double      (*call)(const PanelServices&, Records&); // the entry's answer, or 0 where it has none
    double      expected;
    const char* why;
};

const QuietRow quietRows[] = {
    {"elementsQuery", 0x60, [](auto& t, auto& r) { return t.elementsQuery(&r.root.header), 0.0; }, 0, "does nothing"},
    {"elementsInstall", 0x64, [](auto& t, auto& r) { return t.elementsInstall(&r.root.header, 7), 0.0; }, 0,
     "attaches no image record"},
    {"elementsInitialize", 0x68, [](auto& t, auto& r) { return t.elementsInitialize(&r.root.header), 0.0; }, 0,
     "does nothing"},
    {"elementsUpdate", 0x6C, [](auto& t, auto& r) { return t.elementsUpdate(&r.root.header), 0.0; }, 0,
     "writes no binding"},
    {"elementsGenerate", 0x70, [](auto& t, auto& r) { return t.elementsGenerate(&r.root.header, 3), 0.0; }, 0,
     "does nothing"},
    {"elementsPlot", 0x74, [](auto& t, auto& r) { return t.elementsPlot(&r.root.header), 0.0; }, 0, "does nothing"},
    {"elementsKill", 0x7C, [](auto& t, auto& r) { return t.elementsKill(&r.root.header), 0.0; }, 0, "does nothing"},
    {"mouseAreasInstall", 0x80, [](auto& t, auto& r) { return t.mouseAreasInstall(r.areas, nullptr, &r.size), 0.0; },
     0, "does nothing"},
    {"mouseAreasRegister", 0x84, [](auto& t, auto& r) { return t.mouseAreasRegister(r.areas, nullptr), 0.0; }, 0,
     "does nothing"},
    {"mouseAreasUnregister", 0x88, [](auto& t, auto& r) { return t.mouseAreasUnregister(r.areas, nullptr), 0.0; }, 0,
     "does nothing"},
    {"panelWindowToggle", 0x8C, [](auto& t, auto&) { return double(t.panelWindowToggle(57)); }, 1,
     "the window toggled, as the bench answers; the compass's callback returns it unchanged"},
    {"sendKeyEvent", 0x90, [](auto& t, auto&) { return double(t.sendKeyEvent(0x10023, 0)); }, 1,
     "the event taken, as the bench answers"},
    {"lookupVariable", 0xA0, [](auto& t, auto& r) { return t.lookupVariable(&r.variable), r.variable.value; }, 0,
     "no variables: the value read is 0, not what the record held before"},
};

TEST(QuietServices, EveryEntryIsSetAndAnswersItsNeutralValue)
{
    const PanelServices table = quietServices();
    for (const QuietRow& row : quietRows) {
        SCOPED_TRACE(std::string(row.entry) + ": " + row.why);
        uintptr_t entry = 0;
        std::memcpy(&entry, reinterpret_cast<const char*>(&table) + servicesSlot(row.offset32), sizeof entry);
        if (entry == 0) {
            ADD_FAILURE() << "null: a module calling it would jump to address 0";
            continue;
        }
        Records records, before;
        EXPECT_EQ(row.call(table, records), row.expected);
        EXPECT_TRUE(sameBytes(records, before)) << "the entry wrote into the module's records";
    }
}

} // namespace
