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
// version's "700 gauges"). One word may stand between ("the eleven side
// modules"), the words may run across a line break, and backticks around a
// word are read through ("the eleven `.gau` files"). Words in double quotes
// within a paragraph are an example of the words, not a count ("the eleven
// .gau files", as the guide writes them), and are passed over.
std::vector<std::string> wrongCounts(const std::string& file, const std::string& given, int moduleCount,
                                     int gaugeCount)
{
    // The count alone is the match and the words after it a look ahead, so
    // that "the ten modules" is read at "the" and again at "ten".
    static const std::regex moduleWords(
        R"(\b(\w+)(?=(\s+(?:\w+\s+)?(?:gauge\s+modules|module\s+libraries|\.gau\s+files|modules))\b))",
        std::regex::icase);
    static const std::regex gaugeWords(R"(\b(\w+)(?=(\s+(?:\w+\s+)?gauges)\b(?!')))", std::regex::icase);
    std::string text;
    for (char c : given)
        if (c != '`') text += c;
    // Whether a place lies between double quotes of its own paragraph.
    auto quoted = [&](size_t at) {
        const size_t paragraph = text.rfind("\n\n", at);
        const size_t from = paragraph == std::string::npos ? 0 : paragraph;
        return std::count(text.begin() + std::ptrdiff_t(from), text.begin() + std::ptrdiff_t(at), '"') % 2 == 1;
    };
    std::vector<std::pair<size_t, std::string>> wrong; // place, message
    auto check = [&](const std::regex& pattern, int expected) {
        for (std::sregex_iterator m(text.begin(), text.end(), pattern), end; m != end; ++m) {
            const size_t at = size_t(m->position());
            const int n = countOf((*m)[1].str());
            if (n < 0 || n == expected || quoted(at)) continue;
            const int line = 1 + int(std::count(text.begin(), text.begin() + std::ptrdiff_t(at), '\n'));
            std::string said = (*m)[1].str() + (*m)[2].str();
            std::replace_if(said.begin(), said.end(), [](char c) { return std::isspace(uint8_t(c)) != 0; }, ' ');
            said.erase(std::unique(said.begin(), said.end(), [](char a, char b) { return a == ' ' && b == ' '; }),
                       said.end());
            wrong.push_back({at, file + ":" + std::to_string(line) + ": says \"" + said + "\", the build has " +
                                     std::to_string(expected)});
        }
    };
    check(moduleWords, moduleCount);
    check(gaugeWords, gaugeCount);
    std::sort(wrong.begin(), wrong.end());
    std::vector<std::string> messages;
    for (auto& w : wrong) messages.push_back(std::move(w.second));
    return messages;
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
        {"Copy the ten `.gau` files", 1, "a count before words in backticks"},
        {"the page runs the ten\n   modules", 1, "a count across a line break"},
        {"compiling the core and the ten side modules", 1, "a word between the count and the modules"},
        {"the thirteen real gauges", 1, "a word between the count and the gauges"},
        {"counts written in words (\"ten gauge modules (thirteen gauges)\", \"the\nten .gau files\")", 0,
         "the guide's example, in double quotes"},
        {"\"a quote\"\n\nthe ten modules", 1, "quotes close within their paragraph"},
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
