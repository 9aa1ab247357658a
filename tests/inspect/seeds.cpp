// inspect_seeds <folder>: writes the small crafted modules that start the
// fuzzer's corpus (a version 610 and a version 700 module, and the 610 one
// with a background claiming 0x7FFFFFFF pixels a side).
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
    auto write = [&](const char* name, const std::vector<uint8_t>& file) {
        std::ofstream(std::string(argv[1]) + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    };
    for (const auto& s : seeds) write(s.name, test_image::smallModule(s.version).file);
    write("huge-background.gau",
          test_image::withRootBitmapSize(test_image::smallModule(test_image::Version::v610).file, 0x7FFFFFFF, 0x7FFFFFFF));
    return 0;
}
