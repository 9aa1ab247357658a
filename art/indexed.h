// Palette images between the drawing surface and the BMP files: the quantiser
// and the mask threshold make them, the BMP writer stores them, the BMP
// reader and the contact sheet read them. Internal to the toolkit and its tests.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace art {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(Rgb, Rgb) = default;
};

inline constexpr Rgb seeThrough = {0, 0, 0};
inline constexpr Rgb maskColour = {1, 1, 1};

struct IndexedImage {
    int width        = 0;
    int height       = 0;
    int bitsPerPixel = 8;         // 8 or 4 in the files we write; 1 also read
    std::vector<Rgb> palette;     // entry 0 is black, the see-through colour, in what we write
    std::vector<uint8_t> pixels;  // palette index per pixel, top row first
};

// Thrown for anything the toolkit cannot do; run() prints the message.
struct Error : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Quantises an ARGB32 surface into at most `colours` palette entries (0: all
// 2^bitsPerPixel): entry 0 is black and taken by exactly the pixels of alpha
// 0; the other pixels are composited over black and mapped to entries none of
// which is black.
IndexedImage quantise(cairo_surface_t* surface, int bitsPerPixel, int colours = 0);

// Two-colour mask of an ARGB32 surface: index 1 = (1, 1, 1) where alpha is at
// least 128, index 0 = black elsewhere.
IndexedImage thresholdMask(cairo_surface_t* surface, int bitsPerPixel);

// Windows BMP: file header, 40-byte info header, palette of biClrUsed
// entries, bottom-up rows padded to 4 bytes, uncompressed. The writer fills
// the palette up to 2^bitsPerPixel entries with black (biClrUsed says so);
// the reader returns every entry the file holds.
std::vector<uint8_t> encodeBmp(const IndexedImage& image);
IndexedImage decodeBmp(std::span<const uint8_t> file);

std::vector<uint8_t> readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
void writeFile(const std::filesystem::path& path, const std::string& text);

// One picture on a contact sheet.
struct SheetEntry {
    std::string group;  // heading over a run of entries (a module); empty for none
    std::string label;  // first line under the picture
    std::string note;   // second line (caption or file name), may be empty
    IndexedImage image;
};

// Lays the entries out in rows under their group headings, small pictures at
// 2:1, see-through pixels over a grey checker, and writes a PNG.
void writeContactSheet(const std::filesystem::path& path, std::span<const SheetEntry> entries);

// "0x2003 87x95 8 bpp"
std::string describe(uint32_t id, const IndexedImage& image);

// Upper-case hex of at least four digits: "2003", "1A000".
std::string hexId(uint32_t id);

// The surface with the fixed text rendering options that every drawing gets.
cairo_t* createContext(cairo_surface_t* surface);

}  // namespace art
