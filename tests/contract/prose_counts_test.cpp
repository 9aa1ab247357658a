// The counts of the whole panel written in words ("eleven gauge modules
// (twelve gauges)", "the eleven .gau files") in the README, the guides, the
// installation notes and the sample panels agree with the build: the modules
// of modules/modules.txt and the gauges their Linkage lists. Adding a module
// without mending the prose fails here, naming the file and the line.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "gauge_module.h"

#ifndef GAUGE_DIR
#error "GAUGE_DIR names the folder of the built modules"
#endif
#ifndef SOURCE_DIR
#error "SOURCE_DIR names the project's source folder"
#endif

namespace {

const std::vector<std::string> modules = {GAUGE_MODULE_NAMES};

// A count up to 99 in words or digits; -1 for anything else.
int countOf(std::string word)
{
    static const char* const words[] = {"zero",    "one",     "two",       "three",    "four",
                                        "five",    "six",     "seven",     "eight",    "nine",
                                        "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                        "fifteen", "sixteen", "seventeen", "eighteen", "nineteen",
                                        "twenty"};
    for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (int n = 0; n < int(std::size(words)); ++n)
        if (word == words[n]) return n;
    auto digit = [](unsigned char c) { return std::isdigit(c) != 0; };
    if (!word.empty() && word.size() <= 2 && std::all_of(word.begin(), word.end(), digit)) return std::stoi(word);
    return -1;
}

// "<file>:<line>: says <what>, the build has <n>" for every count of the
// whole panel in `text` that is not the build's. A count of modules stands
// before "gauge modules", "module libraries", ".gau files" or "modules"; a
// count of gauges before "gauges" (not a possessive "gauges'", not a header
// version's "700 gauges").
std::vector<std::string> wrongCounts(const std::string& file, const std::string& text, int moduleCount,
                                     int gaugeCount)
{
    static const std::regex moduleWords(R"(\b(\w+) (gauge modules|module libraries|\.gau files|modules)\b)",
                                        std::regex::icase);
    static const std::regex gaugeWords(R"(\b(\w+) gauges\b(?!'))", std::regex::icase);
    std::vector<std::string> wrong;
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto check = [&](const std::regex& pattern, int expected) {
            for (std::sregex_iterator m(line.begin(), line.end(), pattern), end; m != end; ++m) {
                const int n = countOf((*m)[1].str());
                if (n >= 0 && n != expected)
                    wrong.push_back(file + ":" + std::to_string(number) + ": says \"" + m->str() +
                                    "\", the build has " + std::to_string(expected));
            }
        };
        check(moduleWords, moduleCount);
        check(gaugeWords, gaugeCount);
    }
    return wrong;
}

TEST(ProseCounts, TheCheckFindsAWrongCountAndPassesTheRest)
{
    struct Case {
        const char* text;
        size_t wrong;
        const char* why;
    };
    const Case cases[] = {
        {"Eleven gauge modules (twelve gauges) for the panel.", 0, "the front page's words"},
        {"Copy the 11 .gau files; all 12 gauges stand on the main window.", 0, "digits count too"},
        {"Ten gauge modules", 1, "one module short"},
        {"the thirteen gauges of the panel", 1, "one gauge too many"},
        {"eleven module libraries, ten .gau files", 1, "each count is checked"},
        {"version 700 gauges get request 6; at most 4096 gauges", 0, "a version or a limit is no count"},
        {"the compass module, with two gauges' records", 0, "one module's gauges"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(wrongCounts("f", c.text, 11, 12).size(), c.wrong);
    }
    EXPECT_EQ(wrongCounts("README.md", "x\nTen gauge modules", 11, 12),
              std::vector<std::string>{"README.md:2: says \"Ten gauge modules\", the build has 11"});
}

TEST(ProseCounts, TheDocumentsCountTheModulesAndGaugesOfTheBuild)
{
    int gauges = 0;
    for (const std::string& module : modules) {
        const std::string path = std::string(GAUGE_DIR) + "/" + module + ".so";
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(handle, nullptr) << dlerror();
        const auto* linkage = static_cast<GaugeLinkage*>(dlsym(handle, "Linkage"));
        ASSERT_NE(linkage, nullptr) << module;
        for (GaugeHeader* const* g = linkage->gauges; g != std::end(linkage->gauges) && *g; ++g) ++gauges;
        dlclose(handle);
    }

    namespace fs = std::filesystem;
    const fs::path root = SOURCE_DIR;
    std::vector<fs::path> files = {"README.md", "package/INSTALL.txt", "package/panel.cfg",
                                   "bench/examples/panel.cfg"};
    for (const fs::directory_entry& e : fs::directory_iterator(root / "docs"))
        if (e.path().extension() == ".md") files.push_back(fs::relative(e.path(), root));
    std::vector<std::string> wrong;
    for (const fs::path& file : files) {
        std::ifstream in(root / file, std::ios::binary);
        ASSERT_TRUE(in) << file;
        std::ostringstream text;
        text << in.rdbuf();
        for (std::string& w : wrongCounts(file.generic_string(), text.str(), int(modules.size()), gauges))
            wrong.push_back(std::move(w));
    }
    EXPECT_EQ(wrong, std::vector<std::string>{});
}

} // namespace
