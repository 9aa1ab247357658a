// gauge-contact-sheet <out.png> <bmp file or directory>...
//
// One contact sheet of many modules' bitmaps: each directory is searched for
// .bmp files (subdirectories included), and the pictures are grouped under
// the name of the directory that holds them, in path order.
#include "indexed.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

namespace fs = std::filesystem;

// The extension is compared in lower case, so .BMP matches too. The characters go through unsigned
// char because tolower is undefined for negative values.
bool isBmp(const fs::path& p)
{
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".bmp";
}

// The extension matters only inside directories; a file named directly is taken whatever it is
// called.
std::vector<fs::path> collect(const fs::path& input)
{
    std::vector<fs::path> files;
    if (fs::is_directory(input)) {
        for (const auto& entry : fs::recursive_directory_iterator(input))
            if (entry.is_regular_file() && isBmp(entry.path()))
                files.push_back(entry.path());
        // Directory iteration has no fixed order, so sorting keeps the sheet the same from run to
        // run.
        std::sort(files.begin(), files.end());
    } else if (fs::is_regular_file(input)) {
        files.push_back(input);
    } else {
        throw art::Error("no such file or directory: " + input.string());
    }
    return files;
}

// "2003.bmp" -> "0x2003  87x95  8 bpp"; other names keep their file name.
std::string labelFor(const fs::path& file, const art::IndexedImage& image)
{
    const std::string stem = file.stem().string();
    // At most eight hex digits fit 32 bits, so the conversion below cannot overflow or throw.
    const bool hex = !stem.empty() && stem.size() <= 8 &&
                     std::all_of(stem.begin(), stem.end(), [](unsigned char c) { return std::isxdigit(c); });
    if (hex)
        return art::describe(uint32_t(std::stoul(stem, nullptr, 16)), image);
    return file.filename().string() + "  " + std::to_string(image.width) + "x" + std::to_string(image.height) +
           "  " + std::to_string(image.bitsPerPixel) + " bpp";
}

}  // namespace

// Exits with 2 for wrong usage, 1 for a failure and 0 on success.
int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s <output.png> <bmp file or directory>...\n", argc > 0 ? argv[0] : "gauge-contact-sheet");
        return 2;
    }
    try {
        std::vector<art::SheetEntry> entries;
        for (int i = 2; i < argc; ++i) {
            for (const fs::path& file : collect(argv[i])) {
                art::IndexedImage image;
                try {
                    image = art::decodeBmp(art::readFile(file));
                } catch (const art::Error& e) {
                    // Decoding errors do not say which file they concern, so the path is added
                    // here.
                    throw art::Error(file.string() + ": " + e.what());
                }
                // Members are initialised in order, so labelFor reads the image before it is moved
                // away. A bare file name has no parent directory and gives an empty group, which
                // gets no heading.
                entries.push_back({.group = file.parent_path().filename().string(),
                                   .label = labelFor(file, image),
                                   .note = "",
                                   .image = std::move(image)});
            }
        }
        if (entries.empty())
            throw art::Error("no BMP files found");
        // Reached only once every input has been decoded, so one bad file stops the run before the
        // output is touched.
        art::writeContactSheet(argv[1], entries);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[0], e.what());
        return 1;
    }
    return 0;
}
