// inspect_seeds <folder>: writes the small crafted modules that start the
// fuzzer's corpus (a version 610 and a version 700 module).
#include <cstdio>
#include <fstream>

#include "image_builder.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: inspect_seeds <folder>\n");
        return 2;
    }
    const struct {
        const char* name;
        test_image::Version version;
    } seeds[] = {{"small-610.gau", test_image::Version::v610}, {"small-700.gau", test_image::Version::v700}};
    for (const auto& s : seeds) {
        const std::vector<uint8_t> file = test_image::smallModule(s.version).file;
        std::ofstream(std::string(argv[1]) + "/" + s.name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    return 0;
}
