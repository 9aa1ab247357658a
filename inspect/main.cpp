// gau-inspect [--json] [--pictures <folder>] <module.gau>...
//
// Prints what each gauge module holds: its gauges with their element trees
// and mouse areas, its bitmaps, version strings and imports. The files are
// read as data; nothing in them runs. With --pictures it also writes, per
// module, a contact sheet of its bitmaps and, per gauge, its background with
// the mouse areas drawn over it.
//
// Exit status: 0 when every file could be read as a module, 1 when one could
// not, 2 for a wrong command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "format.h"
#include "inspect.h"
#include "pictures.h"

namespace {

int usage()
{
    std::fprintf(stderr, "usage: gau-inspect [--json] [--pictures <folder>] <module.gau>...\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    bool json = false;
    std::string pictures;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--json") json = true;
        else if (arg == "--pictures" && i + 1 < argc) pictures = argv[++i];
        else if (arg == "--help" || arg == "-h") return usage(), 0;
        else if (!arg.empty() && arg[0] == '-') return usage();
        else files.push_back(arg);
    }
    if (files.empty()) return usage();

    int status = 0;
    std::string jsonOut = files.size() > 1 ? "[\n" : "";
    for (size_t f = 0; f < files.size(); ++f) {
        std::ifstream in(files[f], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "gau-inspect: cannot open %s\n", files[f].c_str());
            status = 1;
            continue;
        }
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        const gau::ModuleReport report = gau::inspectModule(bytes, files[f]);
        if (!report.error.empty()) status = 1;
        if (json) jsonOut += (f > 0 && files.size() > 1 ? "," : "") + gau::jsonReport(report);
        else std::fputs((gau::textReport(report) + (f + 1 < files.size() ? "\n" : "")).c_str(), stdout);
        if (!pictures.empty() && report.error.empty()) {
            for (const std::string& written : gau::writePictures(report, bytes, pictures)) {
                std::fprintf(stderr, "gau-inspect: %s\n", written.c_str());
            }
        }
    }
    if (json) std::fputs((jsonOut + (files.size() > 1 ? "]\n" : "")).c_str(), stdout);
    return status;
}
