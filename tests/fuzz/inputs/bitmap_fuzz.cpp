// Feeds arbitrary bytes to the bench's bitmap decoder, both as a BMP file and
// as the device-independent bitmap a module's bitmap resource holds: it
// decodes a picture of 1..16384 pixels a side, at most 2^26 pixels, every
// pixel either see-through or opaque, or refuses with a message saying what
// is wrong (the bench adds the module and bitmap it was reading).
#include <cstdint>
#include <vector>

#include "bitmap.h"
#include "input_checks.h"

namespace {

void decode(std::span<const uint8_t> bytes)
{
    bench::Bitmap picture;
    std::string problem;
    if (!bench::decodeBitmap(bytes, picture, problem)) {
        if (problem.empty()) inputs::finding("a bitmap refused without a reason");
        return;
    }
    if (picture.width < 1 || picture.width > 16384 || picture.height < 1 || picture.height > 16384 ||
        int64_t(picture.width) * picture.height > (int64_t(1) << 26))
        inputs::finding("a picture of " + std::to_string(picture.width) + " x " + std::to_string(picture.height));
    if (picture.pixels.size() != size_t(picture.width) * size_t(picture.height)) inputs::finding("pixels missing");
    for (uint32_t p : picture.pixels) {
        if (p != bench::clearPixel && bench::alphaOf(p) != 255) inputs::finding("a pixel neither clear nor opaque");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    decode({data, size});
    // The same bytes behind a BMP file header whose pixel offset the input's
    // first byte sets.
    std::vector<uint8_t> file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, uint8_t(size ? data[0] : 0), 0, 0, 0};
    file.insert(file.end(), data, data + size);
    decode(file);
    return 0;
}
