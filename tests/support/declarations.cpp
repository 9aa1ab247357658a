/*
 * Checks a module's declaration tables field by field against rows written by the test, and plays
 * the host's part where a table has to be used: calling the mouse area under a click, running the
 * start and stop hooks, installing and killing a gauge. The checks are plain functions, so a
 * failed ASSERT returns from the helper alone and the calling test goes on. The loops over mouse
 * areas, elements, scale rows and needles open a SCOPED_TRACE, so a failure names its row.
 */
#include "declarations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "recording_services.h"

// Reads as many entries as `rows` has without looking for the list's end, so the list must be at
// least that long.
void expectMouseAreas(const MouseArea* list, std::initializer_list<AreaRow> rows)
{
    size_t i = 0;
    for (const AreaRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "mouse area row " << i + 1);
        const MouseArea& a = list[i++];
        EXPECT_EQ(a.areaKind, row.areaKind);
        EXPECT_EQ(a.box.x, row.box.x);
        EXPECT_EQ(a.box.y, row.box.y);
        EXPECT_EQ(a.box.width, row.box.width);
        EXPECT_EQ(a.box.height, row.box.height);
        EXPECT_EQ(a.cursor, row.cursor);
        EXPECT_EQ(a.helpId, row.helpId);
        EXPECT_EQ(a.mouseFlags, row.mouseFlags);
        EXPECT_EQ(a.keyEvent, row.keyEvent);
        EXPECT_EQ(a.mouseCallback, row.callback);
        EXPECT_EQ(a.hostWord, 0u);
    }
}

const MouseArea* areaAt(const MouseArea* list, int32_t x, int32_t y)
{
    // The search starts at the second row and ends at the first one that is not a childArea, so
    // the list needs such a row to close it. Where boxes overlap, the earlier row wins.
    for (const MouseArea* a = list + 1; a->areaKind == childArea; ++a) {
        const Box& b = a->box;
        if (x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height) return a;
    }
    return nullptr;
}

std::optional<int32_t> clickAt(const MouseArea* list, int32_t x, int32_t y)
{
    const MouseArea* a = areaAt(list, x, y);
    if (!a || !a->mouseCallback) return std::nullopt;
    PointerPosition at = {.x = x, .y = y};
    return a->mouseCallback(&at, a->mouseFlags);
}

void expectElementChain(GaugeHeader* gauge, std::initializer_list<ElementRow> rows)
{
    expectElementChain(gauge, std::span<const ElementRow>(rows.begin(), rows.size()));
}

void expectElementChain(GaugeHeader* gauge, std::span<const ElementRow> rows)
{
    ElementHeader* root = rootOf(gauge);
    for (uint32_t position = 0; position < rows.size(); ++position) {
        const ElementRow& row = rows[position];
        SCOPED_TRACE(testing::Message() << "list position " << position << ", bitmap 0x" << std::hex << row.bitmapId);
        // Compared as addresses, and fatal: the fields below are read through the row's pointer,
        // which tells something about the gauge only once it is known to be the element in the
        // chain.
        ASSERT_EQ(elementAt(root, position), row.element);
        const ElementHeader& e = *row.element;
        EXPECT_EQ(e.kind, row.kind);
        EXPECT_EQ(e.bitmapId, row.bitmapId);
        EXPECT_EQ(e.position.x, row.position.x);
        EXPECT_EQ(e.position.y, row.position.y);
        EXPECT_EQ(e.offset.x, row.offset.x);
        EXPECT_EQ(e.offset.y, row.offset.y);
        EXPECT_EQ(e.imageFlags, row.imageFlags);
        EXPECT_EQ(e.failures, row.failures);
        EXPECT_EQ(e.gauge, gauge);
        EXPECT_EQ(e.instrumentFlags, 0u);
        EXPECT_EQ(e.reserved, 0u);
        if (position + 1 < rows.size()) {
            ASSERT_NE(e.children, nullptr);
            EXPECT_EQ(e.children[0], rows[position + 1].element);
            EXPECT_EQ(e.children[1], nullptr) << "a single chain";
        } else {
            EXPECT_EQ(e.children, nullptr) << "the last element";
        }
    }
    // One position past the rows must find nothing: with 3 rows, positions 0 to 2 hold elements
    // and 3 is null.
    EXPECT_EQ(elementAt(root, uint32_t(rows.size())), nullptr);
}

void expectScaleTable(const Needle& needle, const ScalePoint* table, std::initializer_list<ScaleRow> rows)
{
    ASSERT_EQ(needle.scaleTable, table);
    // Fatal, as the loop indexes the table by row and would read past the end of a shorter one.
    ASSERT_EQ(needle.scaleRowCount, rows.size());
    size_t i = 0;
    for (const ScaleRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "scale row " << i + 1);
        EXPECT_EQ(table[i].point.x, row.point.x);
        EXPECT_EQ(table[i].point.y, row.point.y);
        EXPECT_EQ(table[i].value, row.value);
        EXPECT_EQ(table[i].hostWord, 0);
        ++i;
    }
}

void expectNeedles(std::initializer_list<NeedleRow> rows)
{
    for (const NeedleRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "needle 0x" << std::hex << row.needle->header.bitmapId << " at ("
                                        << std::dec << row.needle->header.position.x << ", "
                                        << row.needle->header.position.y << ")");
        const Needle& n = *row.needle;
        EXPECT_EQ(n.source.token, row.token);
        EXPECT_EQ(n.valueCallback, row.callback);
        EXPECT_EQ(n.extentPoint.x, row.extentPoint.x);
        EXPECT_EQ(n.extentPoint.y, row.extentPoint.y);
        EXPECT_EQ(n.scaleTable, row.scaleTable);
        EXPECT_EQ(n.scaleRowCount, row.scaleRowCount);
        EXPECT_EQ(n.maxDegreesPerTick, row.maxDegreesPerTick);
        EXPECT_EQ(n.valueCallback700, nullptr);
    }
}

double directionOf(Point pivot, Point p)
{
    // The arguments are swapped and y is negated against the usual atan2(y, x), which puts zero
    // straight up and makes angles grow clockwise on a face whose y runs down. From pivot (100,
    // 100), the point (150, 100) gives atan2(50, 0) = 90; (50, 100) gives -90, returned as 270.
    const double degrees = std::atan2(double(p.x - pivot.x), double(pivot.y - p.y)) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

void expectHeader(const GaugeHeader& gauge, const HeaderRow& row)
{
    EXPECT_EQ(gauge.version, row.version);
    EXPECT_STREQ(gauge.name, row.name);
    EXPECT_EQ(gauge.defaultSize, row.defaultSize);
    ASSERT_NE(gauge.elements, nullptr);
    EXPECT_EQ(gauge.elements[0], row.root);
    EXPECT_EQ(gauge.elements[1], nullptr);
    EXPECT_EQ(gauge.reserved, 0u);
    EXPECT_EQ(gauge.mouseAreas, row.mouseAreas);
    EXPECT_EQ(gauge.gaugeCallback, row.gaugeCallback);
}

void expectLinkage(const GaugeLinkage& linkage, std::initializer_list<const GaugeHeader*> gauges)
{
    EXPECT_EQ(linkage.moduleId, 0x13u);
    EXPECT_EQ(linkage.moduleInit, &moduleInit);
    EXPECT_EQ(linkage.moduleDeinit, &moduleDeinit);
    linkage.moduleInit();
    linkage.moduleDeinit();
    // Strictly less, so that index gauges.size() still lies inside the array when the closing null
    // is read after the loop.
    ASSERT_LT(gauges.size(), std::size(linkage.gauges)) << "room for the null entry";
    size_t i = 0;
    for (const GaugeHeader* gauge : gauges) EXPECT_EQ(linkage.gauges[i++], gauge);
    EXPECT_EQ(linkage.gauges[i], nullptr) << "the list ends after the module's gauges";
}

void expectInstallAndKill610(GaugeHeader& gauge, StaticImage& root, MouseArea* list, ImageSize size,
                             uint32_t parameter)
{
    RecordingServices host;
    host.image = {.size = size};
    gauge.routines.install(parameter);
    gauge.routines.kill();
    // The recording install pointed the root at host.image, which dies with `host` on return.
    root.image = nullptr;
    const auto rootWord = reinterpret_cast<uintptr_t>(&root.header);
    const auto listWord = reinterpret_cast<uintptr_t>(list);
    const auto header = reinterpret_cast<uintptr_t>(&gauge);
    // One comparison of the whole log checks the calls, their arguments and their order, and fails
    // on any extra call. The third argument of mouseAreasInstall must be the address of the size
    // inside the root's image record, not of a copy.
    EXPECT_EQ(host.calls, (std::vector<ServiceCall>{
                              {"elementsInstall", {rootWord, parameter}},
                              {"mouseAreasInstall", {listWord, header, reinterpret_cast<uintptr_t>(&host.image.size)}},
                              {"mouseAreasRegister", {listWord, header}},
                              {"mouseAreasUnregister", {listWord, header}},
                              {"elementsKill", {rootWord}},
                          }));
    EXPECT_TRUE(host.keyEvents.empty()) << "installing and killing send no key event";
}
