// The bench's reading of one bitmap, for checks written in other languages:
//
//   bitmap_pixels <file.bmp>
//
// prints "<width> <height>\n" and then the pixels as the bench draws from
// them, rows top-down, four bytes a pixel (red, green, blue, alpha; pure
// black has become see-through 0, 0, 0, 0).
#include <cstdio>
#include <exception>
#include <string>

#include "bitmap.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bitmap_pixels <file.bmp>\n");
        return 2;
    }
    try {
        bench::Bitmap bitmap;
        std::string error;
        if (!bench::decodeBitmap(bench::readFile(argv[1]), bitmap, error)) {
            std::fprintf(stderr, "bitmap_pixels: %s: %s\n", argv[1], error.c_str());
            return 1;
        }
        std::printf("%d %d\n", bitmap.width, bitmap.height);
        for (const uint32_t pixel : bitmap.pixels) {
            const unsigned char bytes[] = {uint8_t(bench::redOf(pixel)), uint8_t(bench::greenOf(pixel)),
                                           uint8_t(bench::blueOf(pixel)), uint8_t(bench::alphaOf(pixel))};
            std::fwrite(bytes, 1, sizeof bytes, stdout);
        }
        return std::fflush(stdout) == 0 ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bitmap_pixels: %s\n", e.what());
        return 1;
    }
}
