// What every module shares, checked on the native build of each module as the
// simulator meets it: loaded as a shared library, found through Linkage and
// ImportTable alone.
//
// Exports, the gauge list, headers, element trees (every element reachable,
// once, belonging to its gauge, lists ending in their end rows), scale tables,
// failure lists, mouse-area lists and the bitmaps every element will ask for.
#include <dlfcn.h>
#include <elf.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "gauge_module.h"
#include "loaded_gauges.h"
#include "element_rules.h"

#ifndef GAUGE_DIR
#error "GAUGE_DIR names the folder of the built modules"
#endif

namespace {

// The names serve twice: each is a test parameter, and each is the stem of the library file that
// SetUp opens.
const std::vector<std::string> modules = {GAUGE_MODULE_NAMES};

std::string gaugeDir() { return GAUGE_DIR; }

// The dynamic symbols a shared library defines.
std::set<std::string> definedDynamicSymbols(const std::string& path)
{
    // The whole file is read into memory and its ELF section headers are walked there, without
    // loading the library. A file that cannot be opened, or is too short for an ELF header, gives
    // an empty set, so the comparison in the export test fails instead of passing unnoticed.
    std::ifstream in(path, std::ios::binary);
    std::vector<char> f{std::istreambuf_iterator<char>(in), {}};
    std::set<std::string> names;
    if (f.size() < sizeof(Elf64_Ehdr)) return names;
    auto* eh = reinterpret_cast<const Elf64_Ehdr*>(f.data());
    if (eh->e_shoff + size_t(eh->e_shnum) * sizeof(Elf64_Shdr) > f.size()) return names;
    auto* sh = reinterpret_cast<const Elf64_Shdr*>(f.data() + eh->e_shoff);
    for (int i = 0; i < eh->e_shnum; ++i) {
        // The sh_link of a dynamic symbol section is the index of the string table holding its
        // names, so it has to be a valid section index before it is used.
        if (sh[i].sh_type != SHT_DYNSYM || sh[i].sh_link >= eh->e_shnum) continue;
        const Elf64_Shdr& strings = sh[sh[i].sh_link];
        if (sh[i].sh_offset + sh[i].sh_size > f.size() || strings.sh_offset + strings.sh_size > f.size()) continue;
        auto* sym = reinterpret_cast<const Elf64_Sym*>(f.data() + sh[i].sh_offset);
        for (size_t s = 0; s < sh[i].sh_size / sizeof(Elf64_Sym); ++s) {
            // Undefined entries are what the library needs from others, and local ones are not
            // visible outside it. Neither is an export. The empty entry that opens an ELF symbol
            // table is undefined too and drops out here.
            if (sym[s].st_shndx == SHN_UNDEF || ELF64_ST_BIND(sym[s].st_info) == STB_LOCAL) continue;
            if (sym[s].st_name >= strings.sh_size) continue;
            std::string name = f.data() + strings.sh_offset + sym[s].st_name;
            // AddressSanitizer marks every global of a sanitized build with an
            // exported indicator of its own; it is the runtime's, not the module's.
            if (name.rfind("__odr_asan", 0) != 0) names.insert(name);
        }
    }
    return names;
}

// The bitmaps the artwork build drew for a module, by identifier.
std::map<uint32_t, DrawnBitmap> drawnBitmapsOf(const std::string& module)
{
    // Should an identifier come up twice, the later bitmap replaces the earlier one.
    std::map<uint32_t, DrawnBitmap> bitmaps;
    for (const DrawnBitmap& b : drawnBitmaps(gaugeDir() + "/" + module)) bitmaps[b.id] = b;
    return bitmaps;
}

// Opens one module afresh for each test. The Linkage and ImportTable pointers lead into the mapped
// library, so nothing reached through them may be used after TearDown closes it.
class Module : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        path_ = gaugeDir() + "/" + GetParam() + ".so";
        // RTLD_NOW resolves every function reference at load, so a missing one fails here and not
        // at some later call. RTLD_LOCAL keeps the symbols out of the global scope, since every
        // module exports the same two names.
        handle_ = dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle_, nullptr) << dlerror();
        linkage_ = static_cast<GaugeLinkage*>(dlsym(handle_, "Linkage"));
        imports_ = static_cast<GaugeImportEntry*>(dlsym(handle_, "ImportTable"));
        ASSERT_NE(linkage_, nullptr);
        ASSERT_NE(imports_, nullptr);
        bitmaps_ = drawnBitmapsOf(GetParam());
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the handle may still be
        // null.
        if (handle_) dlclose(handle_);
    }

    // The mouse areas of a gauge: from the header in version 700, from what
    // install registers in version 610.
    MouseArea* areasOf(GaugeHeader* gauge)
    {
        return gauge->version == 700 ? gauge->mouseAreas : areasRegisteredByInstall(gauge, imports_);
    }

    std::string path_;
    void* handle_ = nullptr;
    GaugeLinkage* linkage_ = nullptr;
    GaugeImportEntry* imports_ = nullptr;
    std::map<uint32_t, DrawnBitmap> bitmaps_;
};

std::vector<GaugeHeader*> gaugesOf(GaugeLinkage* linkage)
{
    std::vector<GaugeHeader*> gauges;
    // Stops at the first null or after three slots. A third gauge is still collected, so that the
    // limit of two in the header test can catch it.
    for (int i = 0; i < 3 && linkage->gauges[i]; ++i) gauges.push_back(linkage->gauges[i]);
    return gauges;
}

TEST_P(Module, ExportsOnlyLinkageAndImportTable)
{
    // Comparing whole sets fails on a missing export as well as on an extra one.
    EXPECT_EQ(definedDynamicSymbols(path_), (std::set<std::string>{"ImportTable", "Linkage"}));
    EXPECT_EQ(imports_[0].groupId, 0xFu);
    EXPECT_EQ(imports_[0].services, nullptr);
    EXPECT_EQ(imports_[1].groupId, 0u);
    EXPECT_EQ(linkage_->moduleId, 0x13u);
    EXPECT_NE(linkage_->moduleInit, nullptr);
    EXPECT_NE(linkage_->moduleDeinit, nullptr);
    for (uint32_t w : linkage_->hostWords) EXPECT_EQ(w, 0u);
}

TEST_P(Module, ListsOneOrTwoGaugesWithCompleteHeaders)
{
    std::vector<GaugeHeader*> gauges = gaugesOf(linkage_);
    ASSERT_GE(gauges.size(), 1u);
    ASSERT_LE(gauges.size(), 2u);
    // At most two gauges got this far, so the index is at most 2, within the three slots gaugesOf
    // reads.
    EXPECT_EQ(linkage_->gauges[gauges.size()], nullptr);
    for (GaugeHeader* g : gauges) {
        SCOPED_TRACE(g->name);
        EXPECT_TRUE(g->version == 610 || g->version == 700);
        ASSERT_NE(g->name, nullptr);
        EXPECT_GT(g->defaultSize, 0u);
        EXPECT_EQ(g->reserved, 0u);
        for (uint32_t w : g->hostWords) EXPECT_EQ(w, 0u);
        const ServiceRoutines& r = g->routines;
        EXPECT_TRUE(r.query && r.install && r.initialize && r.update && r.generate && r.draw && r.kill);
        ASSERT_NE(g->elements, nullptr);
        ASSERT_NE(g->elements[0], nullptr);
        EXPECT_EQ(g->elements[1], nullptr);
        EXPECT_EQ(g->elements[0]->kind, staticImageKind) << "the root is the background";
        // Comparing two truths checks both directions: a version 700 gauge must have mouse areas
        // in its header, and a version 610 gauge must not.
        EXPECT_EQ(g->version == 700, g->mouseAreas != nullptr);
        EXPECT_EQ(g->version == 700, g->gaugeCallback != nullptr);
    }
}

TEST_P(Module, ElementTreesAreWellFormedAndEveryBitmapIsDrawn)
{
    // Gathered over all gauges of the module, because the drawn bitmaps are listed per module and
    // one gauge alone need not use them all.
    std::set<uint32_t> used;
    for (GaugeHeader* g : gaugesOf(linkage_)) {
        SCOPED_TRACE(g->name);
        // Starts empty for each gauge, so it catches cycles and shared children within one tree.
        // An element shared by two gauges fails the check of its gauge pointer instead.
        std::set<ElementHeader*> seen;
        std::vector<ElementHeader*> pending = {g->elements[0]};
        while (!pending.empty()) {
            ElementHeader* e = pending.back();
            pending.pop_back();
            ASSERT_TRUE(seen.insert(e).second) << "an element is reachable twice";
            ASSERT_LT(seen.size(), 64u);
            SCOPED_TRACE(testing::Message() << "element with bitmap 0x" << std::hex << e->bitmapId);
            EXPECT_EQ(e->gauge, g);
            EXPECT_TRUE(e->kind <= 6 && e->kind != 5);
            EXPECT_EQ(e->imageFlags & hiddenBit, 0u) << "no element starts hidden";
            EXPECT_EQ(e->instrumentFlags, 0u);
            EXPECT_EQ(e->hostPointer, nullptr);
            if (e->failures) {
                // The count rises before it is compared: seven failures and an end row pass, while
                // an eighth failure stops the test before a ninth row is read.
                int rows = 0;
                while (e->failures[rows].failureKey != 0) ASSERT_LT(++rows, 8);
                EXPECT_GT(rows, 0) << "a failure list holds at least one failure";
            }
            if (e->kind == needleKind) {
                auto* n = elementAs<Needle>(e);
                // A scale table and its row count come together or not at all.
                EXPECT_EQ(n->scaleTable != nullptr, n->scaleRowCount > 0);
                EXPECT_GE(n->maxDegreesPerTick, 0);
                if (g->version == 700) {
                    EXPECT_EQ(n->valueCallback, nullptr);
                }
            }
            if (e->kind == iconKind) {
                EXPECT_GE(elementAs<Icon>(e)->stateCount, 1u);
                if (g->version == 700) {
                    EXPECT_EQ(elementAs<Icon>(e)->valueCallback, nullptr);
                }
            }
            rules::forEachBitmap(e, g->version, [&](uint32_t id) {
                used.insert(id);
                EXPECT_EQ(bitmaps_.count(id), 1u) << "bitmap 0x" << std::hex << id << " is drawn";
            });
            if (e == g->elements[0] && bitmaps_.count(e->bitmapId)) {
                EXPECT_EQ(elementAs<StaticImage>(e)->image, nullptr) << "the host attaches the image";
            }
            if (e->children) {
                int count = 0;
                // The child list ends in a null pointer. Sixteen children pass; a seventeenth
                // finds the count at 16 and stops the test, which bounds the walk if the null is
                // missing.
                for (ElementHeader** c = e->children; *c; ++c, ++count) {
                    ASSERT_LT(count, 16);
                    pending.push_back(*c);
                }
            }
        }
    }
    // Only identifiers are compared. Equality also fails for a bitmap that was drawn but that no
    // element asks for.
    std::set<uint32_t> drawn;
    for (const auto& [id, _] : bitmaps_) drawn.insert(id);
    EXPECT_EQ(used, drawn) << "every drawn bitmap is used by an element";
}

TEST_P(Module, MouseAreaListsFollowTheParentChildrenEndOrder)
{
    for (GaugeHeader* g : gaugesOf(linkage_)) {
        SCOPED_TRACE(g->name);
        MouseArea* a = areasOf(g);
        ASSERT_NE(a, nullptr);
        const DrawnBitmap& background = bitmaps_[g->elements[0]->bitmapId];
        EXPECT_EQ(a[0].areaKind, parentArea);
        EXPECT_EQ(a[0].cursor, -1);
        // Or-ing the fields gives zero only if every one of them is zero.
        EXPECT_EQ(a[0].mouseFlags | a[0].keyEvent | a[0].box.width | a[0].box.height, 0u);
        EXPECT_EQ(a[0].mouseCallback, nullptr);
        int i = 1;
        // The index outlives the loop and rests on the first row that is not a child. With two
        // children, in rows 1 and 2, the end rows are looked for in rows 3 and 4.
        for (; a[i].areaKind == childArea; ++i) {
            ASSERT_LT(i, 16);
            SCOPED_TRACE(i);
            const MouseArea& c = a[i];
            EXPECT_NE(c.mouseFlags & 0x20000000u, 0u);
            EXPECT_TRUE((c.keyEvent != 0) != (c.mouseCallback != nullptr)) << "a key event or a callback, never both";
            EXPECT_EQ(c.helpId, 0u);
            EXPECT_EQ(c.hostWord, 0u);
            EXPECT_GT(c.box.width, 0);
            EXPECT_GT(c.box.height, 0);
            EXPECT_GE(c.box.x, 0);
            EXPECT_GE(c.box.y, 0);
            EXPECT_LE(c.box.x + c.box.width, background.width) << "the area lies on the background";
            EXPECT_LE(c.box.y + c.box.height, background.height);
            // Comparing with earlier children only takes each pair once; row 0 is the parent and
            // is left out.
            for (int j = 1; j < i; ++j) {
                const Box& o = a[j].box;
                // Boxes that merely touch are apart: one at x 10 with width 20 ends at 30, so a
                // neighbour starting at 30 passes, while one starting at 29 overlaps if their
                // heights meet too.
                bool apart = c.box.x >= o.x + o.width || o.x >= c.box.x + c.box.width || c.box.y >= o.y + o.height ||
                             o.y >= c.box.y + c.box.height;
                EXPECT_TRUE(apart) << "child areas " << j << " and " << i << " overlap";
            }
        }
        // Both end rows are required, in this order, the end of the parent before the end of the
        // list.
        for (uint32_t kind : {uint32_t(endOfParent), uint32_t(endOfList)}) {
            EXPECT_EQ(a[i].areaKind, kind);
            EXPECT_EQ(a[i].cursor, -1);
            EXPECT_EQ(a[i].mouseFlags | a[i].keyEvent | a[i].helpId, 0u);
            EXPECT_EQ(a[i].mouseCallback, nullptr);
            ++i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AllModules, Module, ::testing::ValuesIn(modules),
                         [](const auto& info) {
                             std::string n = info.param;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name, so Intake.Warm becomes Intake_Warm. Names that
                             // differ only in replaced characters would collide, and it refuses
                             // duplicates. The cast is needed because isalnum is undefined for
                             // negative char values.
                             for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return n;
                         });

} // namespace
