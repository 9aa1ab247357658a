// Every module of the build, twice: its .gau file from the Windows build read
// as data, and the same module built natively and loaded. Both reports must
// hold the same facts: gauges, headers, element trees, scale tables, failure
// lists, mouse areas, bitmaps. Only addresses differ (callbacks are compared
// as attached or not), and what a loaded module cannot tell (the file's
// sections, imports, version strings) is checked on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "format.h"
#include "inspect.h"
#include "loaded_module.h"

namespace {

const std::vector<std::string> modules = {GAUGE_MODULE_NAMES};

void forget(gau::Callback& c) { c.rva = 0; }

void normalise(gau::Element& e)
{
    for (gau::Binding& b : e.bindings) forget(b.callback);
    for (gau::Element& c : e.children) normalise(c);
}

// What both ways of looking at a module can know, without addresses.
gau::ModuleReport comparable(gau::ModuleReport r)
{
    gau::ModuleReport c{.bitmaps = r.bitmaps, .hasLinkage = r.hasLinkage, .moduleId = r.moduleId,
                        .moduleInit = r.moduleInit, .moduleDeinit = r.moduleDeinit,
                        .linkageHostWordsZero = r.linkageHostWordsZero, .importTable = r.importTable,
                        .gauges = r.gauges, .problems = r.problems};
    forget(c.moduleInit);
    forget(c.moduleDeinit);
    for (gau::Gauge& g : c.gauges) {
        g.headerRva = 0;
        g.areaListRva = 0;
        for (gau::Callback& routine : g.routines) forget(routine);
        forget(g.gaugeCallback);
        if (g.root) normalise(*g.root);
        for (gau::MouseRow& m : g.mouseAreas) forget(m.callback);
        // Found in the file by the install routine's reference, or registered
        // by install when it ran: the same list.
        if (g.areaSource == gau::AreaSource::install) g.areaSource = gau::AreaSource::registered;
    }
    return c;
}

class Module : public ::testing::TestWithParam<std::string> {};

TEST_P(Module, TheFileReadAsDataHoldsWhatTheLoadedModuleHolds)
{
    const std::string gau = std::string(WINDOWS_GAUGES) + "/" + GetParam() + ".gau";
    if (!std::filesystem::exists(gau)) GTEST_SKIP() << gau << " is not built (build the Windows preset first)";
    std::ifstream in(gau, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    const gau::ModuleReport file = gau::inspectModule(bytes, gau);

    std::string error;
    const gau::ModuleReport loaded = loadedModule(std::string(NATIVE_GAUGES) + "/" + GetParam() + ".so",
                                                  std::string(NATIVE_GAUGES) + "/" + GetParam(), error);
    ASSERT_EQ(error, "");
    ASSERT_EQ(file.error, "");

    EXPECT_EQ(file.problems, std::vector<gau::Problem>{}) << "a module of the project reads without a problem";
    for (const gau::Gauge& g : file.gauges) {
        SCOPED_TRACE(g.name);
        EXPECT_EQ(g.areaSource, g.version == 700 ? gau::AreaSource::header : gau::AreaSource::install)
            << "a 610 list is the one its install routine refers to";
    }
    EXPECT_EQ(gau::jsonReport(comparable(file)), gau::jsonReport(comparable(loaded)));
    EXPECT_FALSE(loaded.gauges.empty());

    // What only the file tells.
    EXPECT_TRUE(file.dll);
    EXPECT_EQ(file.machine, 0x14C);
    EXPECT_EQ(file.exports, (std::vector<std::string>{"ImportTable", "Linkage"}));
    EXPECT_EQ(file.fileVersion, "1.0.0.0");
    EXPECT_EQ(file.productVersion, "1.0.0.0");
    EXPECT_EQ(file.versionStrings.count("FileDescription"), 1u);
    EXPECT_FALSE(file.imports.empty());
}

INSTANTIATE_TEST_SUITE_P(AllModules, Module, ::testing::ValuesIn(modules), [](const auto& info) {
    std::string n = info.param;
    for (char& c : n) c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return n;
});

} // namespace
