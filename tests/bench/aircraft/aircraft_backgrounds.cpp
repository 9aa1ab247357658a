// Draws the background bitmaps of the fixture aircraft's panel, the way
// panel builders save them: the main panel in 8 bits with a palette, at two
// widths (main_1024.bmp for screens 1024 wide and more, main.bmp for
// smaller ones), and the engine window in 24 bits. Pure black is
// see-through: the windscreen above the glare shield, the engine window's
// rounded corners.
//
//     aircraft_backgrounds <folder>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgb {
    uint8_t r, g, b;
};

void put16(std::vector<uint8_t>& b, uint32_t v) { b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8)}); }
void put32(std::vector<uint8_t>& b, uint32_t v)
{
    b.insert(b.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
}

// A BMP file: 8 bits with the palette, or 24 bits when the palette is
// empty; rows bottom-up, each padded to four bytes.
bool writeBmp(const std::string& path, int width, int height, const std::vector<Rgb>& palette,
              const std::vector<uint8_t>& pixels)
{
    const int bits = palette.empty() ? 24 : 8;
    const uint32_t row = uint32_t((width * bits / 8 + 3) & ~3), paletteBytes = uint32_t(palette.size() * 4);
    const uint32_t offset = 14 + 40 + paletteBytes, size = offset + row * uint32_t(height);
    std::vector<uint8_t> b = {'B', 'M'};
    put32(b, size);
    put32(b, 0);
    put32(b, offset);
    put32(b, 40);
    put32(b, uint32_t(width));
    put32(b, uint32_t(height));
    put16(b, 1);
    put16(b, uint32_t(bits));
    for (uint32_t v : {0u, row * uint32_t(height), 2835u, 2835u, uint32_t(palette.size()), 0u}) put32(b, v);
    for (const Rgb& c : palette) b.insert(b.end(), {c.b, c.g, c.r, 0});
    const int bytesPerPixel = bits / 8;
    for (int y = height - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &pixels[(size_t(y) * width + x) * bytesPerPixel];
            if (bits == 8) b.push_back(p[0]);
            else b.insert(b.end(), {p[2], p[1], p[0]});
        }
        b.resize(start + row, 0);
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool written = std::fwrite(b.data(), 1, b.size(), f) == b.size();
    return std::fclose(f) == 0 && written;
}

// A small deterministic grain, 0..1.
double grain(int x, int y)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return double((h ^ (h >> 16)) & 0xFF) / 255.0;
}

// The main panel, drawn in units of a 512 x 160 picture scaled to width x
// height. Palette: 0 black (see-through), 1..48 the panel's paint from
// light to dark, 49..56 the glare shield, 57 rivet light, 58 rivet shadow,
// 59 the recesses behind the instruments.
bool mainPanel(const std::string& path, int width, int height)
{
    std::vector<Rgb> palette(256, Rgb{0, 0, 0});
    for (int k = 0; k < 48; ++k)
        palette[1 + k] = {uint8_t(82 - k * 30 / 47), uint8_t(92 - k * 34 / 47), uint8_t(84 - k * 31 / 47)};
    for (int k = 0; k < 8; ++k) palette[49 + k] = {uint8_t(24 + k * 4), uint8_t(24 + k * 4), uint8_t(27 + k * 4)};
    palette[57] = {168, 172, 164};
    palette[58] = {28, 30, 28};
    palette[59] = {34, 38, 36};
    // The centres of the panel.cfg's gauges (units halved).
    const double centres[][2] = {{45, 55},  {105, 60.5},   {165, 58.75}, {225, 51.75},
                                 {295, 55}, {362.5, 52.5}, {420, 50},    {485, 122}};
    std::vector<uint8_t> pixels(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) * 512.0 / width, v = (y + 0.5) * 160.0 / height;
            const double shield = 20 + 6 * std::cos((u - 256) / 256 * 3.14159265);
            uint8_t index;
            if (v < shield) {
                index = 0;
            } else if (v < shield + 12) {
                index = uint8_t(49 + std::min(7, int((v - shield) * 8 / 12)));
            } else {
                const double shade = (v - shield - 12) / (160 - shield - 12) * 40 + grain(int(u), int(v * 3)) * 7;
                index = uint8_t(1 + std::min(47, std::max(0, int(shade))));
                for (const auto& c : centres)
                    if (std::hypot(u - c[0], v - c[1]) < 29) index = 59;
                for (double ry : {shield + 17, 152.0}) {
                    const double ru = std::round(u / 32) * 32 + 8, d = std::hypot(u - ru, v - ry);
                    if (d < 2.2) index = u - ru + v - ry < 0 ? 57 : 58;
                }
            }
            pixels[size_t(y) * width + x] = index;
        }
    return writeBmp(path, width, height, palette, pixels);
}

// The engine window: brushed grey-blue metal with a lighter frame, four
// screws and see-through rounded corners, in 24 bits.
bool engineWindow(const std::string& path, int width, int height)
{
    std::vector<uint8_t> pixels(size_t(width) * height * 3);
    const double radius = 10;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(size_t(y) * width + x) * 3];
            const double cx = std::min(std::max(x + 0.5, radius), width - radius);
            const double cy = std::min(std::max(y + 0.5, radius), height - radius);
            const double edge = radius - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (edge < 0) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            const double brushed = grain(x / 5, y) * 10;
            double r = 70 + brushed, g = 78 + brushed, b = 90 + brushed;
            if (edge < 4) r += 40, g += 40, b += 40;
            for (double sx : {8.0, width - 8.0})
                for (double sy : {8.0, height - 8.0})
                    if (std::hypot(x + 0.5 - sx, y + 0.5 - sy) < 3) r = g = b = std::abs(x + 0.5 - sx) < 0.8 ? 40 : 150;
            p[0] = uint8_t(r);
            p[1] = uint8_t(g);
            p[2] = uint8_t(b);
        }
    return writeBmp(path, width, height, {}, pixels);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: aircraft_backgrounds <folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    if (!mainPanel(dir + "/main_1024.bmp", 1024, 320) || !mainPanel(dir + "/main.bmp", 640, 200) ||
        !engineWindow(dir + "/engine.bmp", 128, 96)) {
        std::fprintf(stderr, "aircraft_backgrounds: cannot write into %s\n", dir.c_str());
        return 1;
    }
    return 0;
}
